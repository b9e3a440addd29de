#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

#include "Device.h"
#include "HttpServer.h"
#include "RawSocket.h"

// What strangers get from the built device; the table is printed. ORVO_STRANGERS_CONNECTIONS says
// how many connections the crowd opens, 1000 unless set.

namespace {

const QByteArray Token = "the-token-of-this-device";

class StrangersTest : public ::testing::Test {
protected:
    StrangersTest() : m_device(arguments()) {}

    void SetUp() override {
        ASSERT_TRUE(m_device.start());
        std::printf("| attempt | answer |\n| --- | --- |\n");
    }

    QStringList arguments() {
        QDir(m_folder.path()).mkpath("web/sub");
        write("web/index.html", "<p>page</p>");
        write("secret", "secret");
        write("token", Token);
        ::chmod(QFile::encodeName(m_folder.filePath("token")).constData(), 0600);
        QFile::link(m_folder.filePath("secret"), m_folder.filePath("web/link"));
        QFile::link(m_folder.path(), m_folder.filePath("web/up"));
        return {"--audio-sink", "null",
                "--token-file", m_folder.filePath("token"),
                "--web",        m_folder.filePath("web"),
                "--config",     "gateway/requestTimeoutMs=1500",
                "--log-level",  "trace"};
    }

    void write(const char* name, const QByteArray& text) {
        QFile file(m_folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The first line of the answer, or what happened instead.
    static QByteArray answerOf(RawSocket& socket, int patienceMs) {
        QElapsedTimer clock;
        clock.start();
        QByteArray text;
        while (!text.contains("\r\n") && clock.elapsed() < patienceMs) {
            text = socket.read();
            if (socket.isClosed())
                break;
            QThread::msleep(2);
        }
        if (text.contains("\r\n"))
            return text.left(text.indexOf("\r\n")).mid(9);
        return socket.isClosed() ? "closed" : "nothing";
    }

    void expect(const char* attempt, const QByteArray& request, const QByteArray& expected) {
        RawSocket socket(m_device.port());
        socket.write(request);
        const QByteArray answer = answerOf(socket, 5000);
        tell(attempt, answer);
        EXPECT_EQ(answer.toStdString(), expected.toStdString()) << attempt;
    }

    int openFiles() const {
        return QDir(QStringLiteral("/proc/%1/fd").arg(m_device.pid()))
            .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
            .size();
    }

    static void tell(const char* attempt, const QByteArray& answer) {
        std::printf("| %s | %s |\n", attempt, answer.constData());
    }

    static QByteArray head(const QByteArray& line, const QByteArray& more = {}) {
        return line + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + more;
    }
    static QByteArray admitted() { return "Authorization: Bearer " + Token + "\r\n"; }

    QTemporaryDir m_folder;
    Device m_device;
};

} // namespace

TEST_F(StrangersTest, eachRequestOfAStrangerGetsItsOwnRefusal) {
    const QByteArray paths = "GET /api/paths";
    const QByteArray end = "\r\n";
    expect("the token", head(paths, admitted()) + end, "200 OK");
    expect("no token", head(paths) + end, "401 Unauthorized");
    expect("a wrong token", head(paths, "Authorization: Bearer the-token-of-that-device\r\n") + end,
           "401 Unauthorized");
    expect("no token, for events", head("GET /api/events") + end, "401 Unauthorized");
    expect("no token, for the page", head("GET /") + end, "200 OK");
    expect("a foreign Host", paths + " HTTP/1.1\r\nHost: evil.example\r\n" + admitted() + end,
           "403 Forbidden");
    expect("two Hosts", head(paths, "Host: evil.example\r\n" + admitted()) + end, "403 Forbidden");
    expect("no Host", paths + " HTTP/1.1\r\n" + admitted() + end, "403 Forbidden");
    expect("a foreign Origin, with the token",
           head(paths, "Origin: http://evil.example\r\n" + admitted()) + end, "403 Forbidden");
    expect("a picture in a foreign page",
           head(paths, "Sec-Fetch-Site: cross-site\r\nSec-Fetch-Mode: no-cors\r\n" + admitted()) +
               end,
           "403 Forbidden");
    expect("a head over 32 KiB",
           head(paths, admitted() + "X: " + QByteArray(33000, 'x')) + "\r\n" + end,
           "431 Request Header Fields Too Large");
    expect("a head over 1 MiB", head(paths, "X: " + QByteArray(1 << 20, 'x')) + "\r\n" + end,
           "431 Request Header Fields Too Large");
    expect("65 header fields", head(paths, admitted() + QByteArray("X: y\r\n").repeated(63)) + end,
           "431 Request Header Fields Too Large");
    expect(
        "a body over 8 MiB, announced",
        head("POST /api/data", admitted() + "Expect: 100-continue\r\nContent-Length: 9000000\r\n") +
            end,
        "413 Content Too Large");
    expect("a body over 4 KiB to log in",
           head("POST /api/login", "Content-Length: 4097\r\n") + end + QByteArray(4097, ' '),
           "413 Content Too Large");
    expect("a body for the page", head("GET /", "Content-Length: 1\r\n") + end + "x",
           "413 Content Too Large");
    expect(
        "a length beside chunks",
        head("POST /api/data", admitted() + "Content-Length: 5\r\nTransfer-Encoding: chunked\r\n") +
            end + "0\r\n\r\n",
        "400 Bad Request");
    expect("two lengths",
           head("POST /api/data", admitted() + "Content-Length: 2\r\nContent-Length: 2\r\n") + end +
               "{}",
           "400 Bad Request");
    expect("a blank before the colon",
           head("POST /api/data", admitted() + "Content-Length : 2\r\n") + end + "{}",
           "400 Bad Request");
    expect("a zero byte behind the Host's name",
           paths + " HTTP/1.1\r\nHost: localhost" + QByteArray(1, '\0') + ".evil.example\r\n" +
               admitted() + end,
           "400 Bad Request");
    const struct {
        const char* attempt;
        const char* target;
        const char* answer;
    } files[] = {
        {"`/../secret`", "/../secret", "404 Not Found"},
        {"`/%2e%2e/secret`", "/%2e%2e/secret", "404 Not Found"},
        {"`/sub/..%2f..%2fsecret`", "/sub/..%2f..%2fsecret", "404 Not Found"},
        {"`/..%5csecret`", "/..%5csecret", "404 Not Found"},
        {"`/..\\secret`", "/..\\secret", "404 Not Found"},
        {"`//etc/passwd`", "//etc/passwd", "404 Not Found"},
        {"`/%2fetc/passwd`", "/%2fetc/passwd", "404 Not Found"},
        {"`/index.html%00`", "/index.html%00", "400 Bad Request"},
        {"a link out of the web folder", "/link", "404 Not Found"},
        {"a link to the folder above", "/up/secret", "404 Not Found"},
        {"a folder", "/sub/", "404 Not Found"},
        {"`/%61pi/paths` without the token", "/%61pi/paths", "401 Unauthorized"},
    };
    for (const auto& row : files)
        expect(row.attempt, head("GET " + QByteArray(row.target)) + end, row.answer);
    const QByteArray wrong = head(paths, "Authorization: Bearer wrong\r\n") + end;
    for (int i = 0; i < 10; ++i) {
        RawSocket socket(m_device.port());
        socket.write(wrong);
        answerOf(socket, 5000);
    }
    expect("a wrong token after ten wrong ones", wrong, "429 Too Many Requests");
    expect("the token, at that address", head(paths, admitted()) + end, "200 OK");
}

TEST_F(StrangersTest, aRequestThatIsNotFinishedInTimeIsClosed) {
    const struct {
        const char* attempt;
        QByteArray request;
    } rows[] = {
        {"a slow head", "GET /api/pa"},
        {"a slow body", head("POST /api/data", admitted() + "Content-Length: 100\r\n") + "\r\n{"},
        {"silence", ""},
    };
    // All at once: each waits for its own time.
    std::vector<std::unique_ptr<RawSocket>> sockets;
    for (const auto& row : rows) {
        sockets.push_back(std::make_unique<RawSocket>(m_device.port()));
        sockets.back()->write(row.request);
    }
    for (size_t i = 0; i < sockets.size(); ++i) {
        const QByteArray answer = answerOf(*sockets[i], 5000);
        tell(rows[i].attempt, answer);
        EXPECT_EQ(answer.toStdString(), "closed") << rows[i].attempt;
    }
}

TEST_F(StrangersTest, aCrowdThatKeepsSilentDelaysNoOtherClient) {
    const int wanted = qEnvironmentVariableIsSet("ORVO_STRANGERS_CONNECTIONS")
                           ? qEnvironmentVariableIntValue("ORVO_STRANGERS_CONNECTIONS")
                           : 1000;
    rlimit files{};
    ::getrlimit(RLIMIT_NOFILE, &files);
    files.rlim_cur = files.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &files);
    ASSERT_GT(files.rlim_cur, rlim_t(wanted) + 100) << "the system allows too few open files";

    std::vector<std::unique_ptr<RawSocket>> crowd;
    qint64 slowest = 0;
    int asked = 0;
    int mostFiles = 0;
    for (int i = 0; i < wanted; ++i) {
        // From forty addresses: one alone has only so many connections.
        const QByteArray from = "127.0.1." + QByteArray::number(1 + i % 40);
        crowd.push_back(std::make_unique<RawSocket>(m_device.port(), from.constData()));
        crowd.back()->write(i % 2 ? "GET /api/pa" : "");
        if (i % 50 != 0)
            continue;
        QElapsedTimer clock;
        clock.start();
        RawSocket reader(m_device.port());
        reader.write(head("GET /api/value?path=gateway:port", admitted()) + "\r\n");
        EXPECT_EQ(answerOf(reader, 5000).toStdString(), "200 OK") << "after " << i;
        slowest = qMax(slowest, clock.elapsed());
        ++asked;
        mostFiles = qMax(mostFiles, openFiles());
    }
    EXPECT_LT(slowest, 1000);
    EXPECT_LT(mostFiles, HttpLimits().connections + 60);
    tell((QByteArray::number(wanted) + " silent connections from 40 addresses").constData(),
         QByteArray::number(asked) + " requests beside them: all 200, the slowest in " +
             QByteArray::number(slowest) + " ms; the device has at most " +
             QByteArray::number(mostFiles) + " files open");
}

TEST_F(StrangersTest, aReaderThatStopsDelaysNoOtherClient) {
    std::vector<std::unique_ptr<RawSocket>> slow;
    for (int i = 0; i < 50; ++i) {
        slow.push_back(std::make_unique<RawSocket>(m_device.port()));
        slow.back()->write(head("GET /api/events", admitted()) + "\r\n");
        slow.push_back(std::make_unique<RawSocket>(m_device.port()));
        slow.back()->write(QByteArray(head("GET /api/paths", admitted()) + "\r\n").repeated(100));
    }
    qint64 slowest = 0;
    for (int i = 0; i < 100; ++i) {
        QElapsedTimer clock;
        clock.start();
        RawSocket reader(m_device.port());
        reader.write(head("GET /", {}) + "\r\n");
        EXPECT_EQ(answerOf(reader, 5000).toStdString(), "200 OK");
        slowest = qMax(slowest, clock.elapsed());
    }
    EXPECT_LT(slowest, 1000);
    tell("50 streams and 50 pipelines that are not read",
         "100 pages beside them: the slowest in " + QByteArray::number(slowest) + " ms");
}

TEST_F(StrangersTest, aNameNeverBreaksALogLine) {
    HttpClient http(m_device.port());
    const QByteArray name = "x\\n2026-01-01 00:00:00.000 FATAL Forged - \\u001b[2J\\u2028\\u202e"
                            "\\ud800<b>";
    const HttpAnswer answer = http.send(
        "POST", "/api/data",
        "{\"path\":\"playlists:pl/create\",\"value\":{\"name\":\"" + name + "\"}}", admitted());
    EXPECT_EQ(answer.status, 200) << answer.body.toStdString();
    // In an answer that has no name to show either.
    http.send("GET", "/api/rows?path=playlists:a%0Ab%1B", {}, admitted());
    m_device.kill();
    const QString log = m_device.log();
    EXPECT_TRUE(log.contains("Forged")) << "the name is not in the log at all";
    static const QRegularExpression line(QStringLiteral(
        "^\\d{4}-\\d\\d-\\d\\d [\\d:.]{12} [A-Z ]{5} (?!Forged)\\S+ - [^\\x00-\\x1f\\x7f"
        "\\x{2028}\\x{202e}]*$"));
    for (const QString& text : log.split('\n', Qt::SkipEmptyParts))
        EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}

// As few as the host starts with: the connections take what is left of them, and no more.
TEST(FewDescriptors, silentConnectionsLeaveThePlayerAndTheStoreWhatTheyNeed) {
    Device device;
    device.limitOpenFiles(64);
    ASSERT_TRUE(device.start());
    device.waitForScan();
    std::vector<std::unique_ptr<RawSocket>> crowd;
    const auto crowdIn = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const QByteArray from = "127.0.1." + QByteArray::number(1 + i % 40);
            crowd.push_back(std::make_unique<RawSocket>(device.port(), from.constData()));
        }
        QThread::msleep(100);
    };
    crowdIn(200);
    EXPECT_EQ(device.ctl({"create", "Party"}).status, 0);
    EXPECT_EQ(device.ctl({"add", "Party", device.musicFolder()}).status, 0);
    crowdIn(50);
    const Device::ProgramRun played = device.ctl({"play", "Party"});
    EXPECT_EQ(played.status, 0) << qPrintable(played.err);
    // Twelve tracks of 200 ms, one after the other, beside a crowd that is always there.
    QString last;
    QElapsedTimer clock;
    clock.start();
    while (last != "stopped" && clock.elapsed() < 30000) {
        crowdIn(20);
        last = HttpClient(device.port())
                   .get("/api/value?path=player:state")
                   .json()["value"]
                   .toObject()["string"]
                   .toString();
    }
    EXPECT_EQ(last, "stopped");
    // Counted from 0: the twelfth has been played.
    EXPECT_EQ(device.query("SELECT lastPlayedIndex FROM playlists WHERE name = 'Party'"),
              QStringList{"11"});
    EXPECT_EQ(device.ctl({"create", "Second"}).status, 0);
    EXPECT_EQ(device.log().count("files can be open"), 2) << qPrintable(device.log());
    EXPECT_FALSE(device.log().contains(" ERROR ")) << qPrintable(device.log());
    EXPECT_FALSE(device.log().contains("Too many open files")) << qPrintable(device.log());
}
