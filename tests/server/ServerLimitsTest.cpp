// velmora-server's own limits when nothing stands in front of it: too many headers, a client that
// stops sending, a connection that asks too often, and every worker busy. Each case uses a few raw
// loopback connections, with socket time limits so a server that does not answer fails the test
// rather than hanging it.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestSupport.h"

using namespace servertest;

namespace {

class RawConnection {
public:
    explicit RawConnection(int port) {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        timeval limit{10, 0};  // no test waits this long unless the server fails it
        setsockopt(_fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<std::uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        Connected = connect(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawConnection() { close(_fd); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool Send(const std::string& data) {
        return send(_fd, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    /// Reads one answer (headers and its Content-Length body); "" when the server closed first.
    std::string ReadAnswer() {
        std::string text;
        char buffer[4096];
        for (;;) {
            const std::size_t end = text.find("\r\n\r\n");
            if (end != std::string::npos) {
                const std::size_t at = text.find("Content-Length: ");
                const std::size_t length = at == std::string::npos ? 0 : std::stoul(text.substr(at + 16));
                if (text.size() >= end + 4 + length) return text;
            }
            const ssize_t n = recv(_fd, buffer, sizeof buffer, 0);
            if (n <= 0) return text;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    /// True when the server has closed the connection (after whatever it still sent), false when the
    /// socket's time limit passed first.
    bool ClosedByServer() {
        char buffer[4096];
        for (;;) {
            const ssize_t n = recv(_fd, buffer, sizeof buffer, 0);
            if (n == 0) return true;
            if (n < 0) return false;
            Received.append(buffer, static_cast<std::size_t>(n));
        }
    }

    /// What ClosedByServer read before the end.
    std::string Received;

    bool Connected = false;

private:
    int _fd = -1;
};

std::string Get(const std::string& path, int extraHeaders = 0) {
    std::string request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < extraHeaders; ++i) request += "X-Filler-" + std::to_string(i) + ": x\r\n";
    return request + "\r\n";
}

ServerSettings Limited(const std::string& dir) {
    ServerSettings s = TestSettings(dir);
    s.Threads = 2;
    s.QueuedConnections = 0;
    s.MaxHeaderCount = 32;
    s.ReadTimeoutSeconds = 1;
    s.KeepAliveMaxCount = 2;
    s.KeepAliveTimeoutSeconds = 5;
    return s;
}

}  // namespace

TEST(ServerLimitsTest, TooManyHeadersIsA431AndAFewAreServed) {
    TempDir dir;
    TestServer server(Limited(dir.Path));
    struct Case {
        int Headers;
        const char* Status;
    };
    for (const Case& c : {Case{20, "HTTP/1.1 200"}, Case{33, "HTTP/1.1 431"}, Case{2000, "HTTP/1.1 431"}}) {
        // With two workers and no queue, a worker may still be closing the previous case's connection: the
        // server then rightly says it is busy, and the case is asked again.
        std::string answer;
        for (int attempt = 0; attempt < 40; ++attempt) {
            RawConnection conn(server.Port);
            ASSERT_TRUE(conn.Connected);
            ASSERT_TRUE(conn.Send(Get("/health", c.Headers)));
            answer = conn.ReadAnswer();
            if (answer.rfind("HTTP/1.1 503", 0) != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(answer.rfind(c.Status, 0), 0u) << c.Headers << " headers: " << answer.substr(0, 200);
        if (answer.rfind("HTTP/1.1 431", 0) == 0) {
            EXPECT_NE(answer.find("too many headers"), std::string::npos);
        }
    }
}

TEST(ServerLimitsTest, AClientThatStopsSendingIsClosedAndItsWorkerFreed) {
    TempDir dir;
    ServerSettings settings = Limited(dir.Path);
    settings.KeepAliveTimeoutSeconds = 1;
    TestServer server(settings);
    RawConnection stalled(server.Port);
    ASSERT_TRUE(stalled.Connected);
    ASSERT_TRUE(stalled.Send("POST /updateEpisode HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Len"));
    EXPECT_TRUE(stalled.ClosedByServer()) << stalled.Received;
    // A body promised and never sent ends the same way.
    RawConnection noBody(server.Port);
    ASSERT_TRUE(
        noBody.Send("POST /updateEpisode HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100\r\n\r\n{"));
    EXPECT_TRUE(noBody.ClosedByServer()) << noBody.Received;
    EXPECT_EQ(server.Get("/health")->status, 200);
}

TEST(ServerLimitsTest, AClientDrippingItsRequestIsEndedAtTheDeadline) {
    TempDir dir;
    ServerSettings settings = Limited(dir.Path);
    settings.ReadTimeoutSeconds = 5;  // each byte comes well within the read limit
    settings.RequestDeadlineSeconds = 1;
    TestServer server(settings);
    RawConnection drip(server.Port);
    ASSERT_TRUE(drip.Connected);
    const std::string request = "GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
    bool ended = false;
    // At most 40 bytes, 100 ms apart: the 1 s deadline ends it long before the request is whole.
    for (int i = 0; i < 40 && !ended; ++i) {
        ended = !drip.Send(i < static_cast<int>(request.size()) ? request.substr(i, 1) : "x");
        usleep(100000);
    }
    EXPECT_TRUE(ended || drip.ClosedByServer());
    // An ordinary client on the same server is served meanwhile and afterwards.
    EXPECT_EQ(server.Get("/health")->status, 200);
}

TEST(ServerLimitsTest, AKeptAliveConnectionIsClosedAfterItsLastAllowedRequest) {
    TempDir dir;
    TestServer server(Limited(dir.Path));
    RawConnection conn(server.Port);
    ASSERT_TRUE(conn.Send(Get("/health")));
    const std::string first = conn.ReadAnswer();
    EXPECT_EQ(first.rfind("HTTP/1.1 200", 0), 0u) << first;
    ASSERT_TRUE(conn.Send(Get("/health")));
    const std::string second = conn.ReadAnswer();
    EXPECT_EQ(second.rfind("HTTP/1.1 200", 0), 0u) << second;
    EXPECT_NE(second.find("Connection: close"), std::string::npos) << second;
    EXPECT_TRUE(conn.ClosedByServer());
}

TEST(ServerLimitsTest, WhenEveryWorkerIsHeldTheNextClientIsToldSoAndIsServedOnceOneIsFree) {
    TempDir dir;
    ServerSettings settings = Limited(dir.Path);
    settings.ReadTimeoutSeconds = 5;  // the held connections outlast the test's requests
    TestServer server(settings);
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < settings.Threads; ++i) {
        held.push_back(std::make_unique<RawConnection>(server.Port));
        ASSERT_TRUE(held.back()->Send("GET /health HTTP/1.1\r\nHost: 127.0.0.1\r\n"));
    }
    // The held connections reach their workers first: the server takes connections in order.
    auto busyAnswer = [&] {
        RawConnection probe(server.Port);
        probe.Send(Get("/updateEpisode"));
        return probe.ReadAnswer();
    };
    std::string answer;
    for (int attempt = 0; attempt < 50 && answer.rfind("HTTP/1.1 503", 0) != 0; ++attempt) {
        answer = busyAnswer();
        if (answer.rfind("HTTP/1.1 503", 0) != 0) usleep(20000);
    }
    ASSERT_EQ(answer.rfind("HTTP/1.1 503", 0), 0u) << answer;
    EXPECT_NE(answer.find("all workers are busy"), std::string::npos) << answer;
    EXPECT_NE(answer.find("Retry-After: 1"), std::string::npos) << answer;
    // In the endpoint's own record, so the game still reads its fields.
    EXPECT_NE(answer.find(R"({"success":false,"result":"all workers are busy"})"), std::string::npos)
        << answer;

    held.pop_back();  // one client goes; its worker serves the next one
    int status = 0;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        auto r = server.Get("/health");
        status = r ? r->status : 0;
        if (status != 200) usleep(20000);
    }
    EXPECT_EQ(status, 200);
}
