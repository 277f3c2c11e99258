#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "HttpTestSupport.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/UrlText.h"

namespace {
/// Sends one request and polls until it completes; counts the completions.
struct OneRequest {
    int Completions = 0;
    HttpResponse Response;
    PumpResult Pump;

    // The constructor does all the work, so the results are ready once the object exists. The
    // callback writes through this, so the object must stay in place for as long as the client may
    // still complete the request.
    OneRequest(CurlHttpClient& client, const HttpRequest& request, double limitSeconds = 5.0) {
        client.Send(request, [this](const HttpResponse& r) {
            ++Completions;
            Response = r;
        });
        EXPECT_EQ(Completions, 0) << "a completion never runs inside Send";
        Pump = PumpUntil([&] { client.Poll(); }, [&] { return Completions > 0; }, limitSeconds);
        // A few more polls: a request completes once only.
        for (int i = 0; i < 5; ++i) client.Poll();
    }
};

// Uses one limit for both connecting and the whole request. The POST test starts from this too and
// then changes the method, headers and body.
HttpRequest Get(const std::string& url, int timeoutMs = 2000) {
    HttpRequest request;
    request.Url = url;
    request.TimeoutMs = timeoutMs;
    request.ConnectTimeoutMs = timeoutMs;
    return request;
}

/// A loopback port nothing listens on.
/// A loopback port that is held but never listened on, so a connection to it is refused for as long
/// as the holder lives (a freed port could be taken by another test running at the same time).
class ClosedPort {
public:
    // Binding to port 0 lets the system pick a free port, and getsockname then reads back which
    // one it was. Leaving out listen is what makes connections fail.
    ClosedPort() {
        _fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
    }
    ~ClosedPort() { close(_fd); }
    // The object owns the socket, and a copy would close the same descriptor a second time.
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    int _fd = -1;
    int _port = 0;
};
}  // namespace

TEST(HttpClientTest, PostAndGetReachTheServerAndAnswerOnAPoll) {
    LoopbackHttpServer server;
    // Echoes the body as a JSON string, so the quotes inside {"a":1} come back escaped. The
    // unusual status 201 shows that the server's own code reaches the caller.
    server.On("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 201;
        res.set_content("{\"got\":" + nlohmann::json(req.body).dump() + "}", "application/json");
    });
    CurlHttpClient client;
    HttpRequest post = Get(server.Host() + "/echo");
    post.Method = HttpRequest::Verb::Post;
    post.Headers.push_back({"Content-Type", "application/json; charset=UTF-8"});
    post.Body = "{\"a\":1}";
    OneRequest sent(client, post);
    ASSERT_TRUE(sent.Pump.Done);
    EXPECT_EQ(sent.Completions, 1);
    EXPECT_EQ(sent.Response.Status, 201);
    EXPECT_EQ(sent.Response.Body, "{\"got\":\"{\\\"a\\\":1}\"}");
    auto requests = server.RequestsTo("/echo");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].ContentType, "application/json; charset=UTF-8");
    // A finished request no longer counts as in flight.
    EXPECT_EQ(client.InFlight(), 0u);

    server.Answer("/status", 503, "down");
    OneRequest failed(client, Get(server.Host() + "/status"));
    EXPECT_EQ(failed.Completions, 1);
    EXPECT_EQ(failed.Response.Status, 503) << "a status other than 200 still comes back with its body";
    EXPECT_EQ(failed.Response.Body, "down");
}

// Everything that is not a complete answer ends the same way: once, with status 0.
TEST(HttpClientTest, EveryFailureCompletesOnceWithNoStatus) {
    LoopbackHttpServer server;
    ClosedPort closed;
    server.On("/huge", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(300 * 1024, 'x'), "text/plain");
    });
    server.On("/big", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(200 * 1024, 'x'), "text/plain");
    });
    server.On("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
    SilentServer silent;

    struct Case {
        const char* What;
        std::string Url;
        CurlHttpClientSettings Settings;
        int TimeoutMs;
    };
    CurlHttpClientSettings offline;
    offline.Offline = true;
    CurlHttpClientSettings smallCap;
    smallCap.MaxBodyBytes = 1024;
    const std::vector<Case> cases{
        {"no host", "", {}, 2000},
        {"offline", server.Host() + "/huge", offline, 2000},
        {"connection refused", closed.Host() + "/x", {}, 2000},
        {"body over the cap", server.Host() + "/huge", smallCap, 2000},
        {"redirect loop", server.Host() + "/loop", {}, 2000},
        {"TLS failure", "https://127.0.0.1:" + std::to_string(server.Port()) + "/huge", {}, 2000},
        {"server never answers", silent.Host() + "/x", {}, 1500},
        {"not http", "file:///etc/passwd", {}, 2000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        CurlHttpClient client(c.Settings);
        OneRequest sent(client, Get(c.Url, c.TimeoutMs));
        EXPECT_TRUE(sent.Pump.Done);
        EXPECT_EQ(sent.Completions, 1);
        EXPECT_EQ(sent.Response.Status, 0);
        EXPECT_FALSE(sent.Response.Answered());
        EXPECT_TRUE(sent.Response.Body.empty());
        EXPECT_FALSE(sent.Response.Error.empty());
        // The first TLS connection of a client reads the system's certificate store once (tens of
        // milliseconds in a sanitizer build); that is disk, not network.
        EXPECT_LT(sent.Pump.SlowestStepMs, BLOCKED_STEP_MS) << "a poll never waits on the network";
    }
    // Under the default cap (256 KiB) a large body comes through whole.
    CurlHttpClient client;
    OneRequest big(client, Get(server.Host() + "/big"));
    EXPECT_EQ(big.Response.Status, 200);
    EXPECT_EQ(big.Response.Body.size(), 200u * 1024u);
}

TEST(HttpClientTest, ATimeoutEndsTheRequestWhilePollsStayQuick) {
    SilentServer silent;
    CurlHttpClient client;
    OneRequest sent(client, Get(silent.Host() + "/slow", 1500));
    ASSERT_TRUE(sent.Pump.Done);
    EXPECT_EQ(sent.Completions, 1);
    EXPECT_GE(sent.Pump.Seconds, 1.45);
    EXPECT_LT(sent.Pump.Seconds, 5.0);
    EXPECT_GT(sent.Pump.Steps, 20) << "polls kept coming while the request waited";
    EXPECT_LT(sent.Pump.SlowestStepMs, BLOCKED_STEP_MS);
}

TEST(HttpClientTest, ACompletionMayStartTheNextRequest) {
    LoopbackHttpServer server;
    server.Answer("/a", 200, "a");
    server.Answer("/b", 200, "b");
    CurlHttpClient client;
    std::vector<std::string> bodies;
    // The second Send runs inside the first one's completion, and so inside Poll. The client must
    // cope with a request being added while it is handing out results.
    client.Send(Get(server.Host() + "/a"), [&](const HttpResponse& first) {
        bodies.push_back(first.Body);
        client.Send(Get(server.Host() + "/b"),
                    [&](const HttpResponse& second) { bodies.push_back(second.Body); });
    });
    auto pump = PumpUntil([&] { client.Poll(); }, [&] { return bodies.size() == 2; });
    EXPECT_TRUE(pump.Done);
    EXPECT_EQ(bodies, (std::vector<std::string>{"a", "b"}));
}

TEST(HttpClientTest, DestroyingTheClientAbandonsTransfersWithoutCallingThem) {
    SilentServer silent;
    int calls = 0;
    {
        CurlHttpClient client;
        client.Send(Get(silent.Host() + "/x", 5000), [&](const HttpResponse&) { ++calls; });
        // An empty URL needs no network, yet its failure is still held back until a poll, as with
        // other requests.
        client.Send(Get(""), [&](const HttpResponse&) { ++calls; });
        for (int i = 0; i < 3; ++i) client.Poll();
        EXPECT_EQ(calls, 1) << "the request with no host failed at the first poll";
    }
    // The request to the silent server had 5 s to run and was still waiting when the client went
    // away, so its callback must not have been called.
    EXPECT_EQ(calls, 1);
}

TEST(UrlTextTest, EncodesQueryValuesAndJoinsHosts) {
    EXPECT_EQ(UrlText::Encode("EUR"), "EUR");
    // Each UTF-8 byte is encoded on its own, so the é becomes %C3%A9. A space becomes %20 rather
    // than a plus sign, and the slash is encoded as well because this is a value, not a path.
    EXPECT_EQ(UrlText::Encode("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
    // Exactly one slash ends up between host and path, whether both sides bring one or neither
    // does.
    EXPECT_EQ(UrlText::Join("http://h:1/", "/x"), "http://h:1/x");
    EXPECT_EQ(UrlText::Join("http://h:1", "x"), "http://h:1/x");
    // An empty host gives an empty URL instead of a bare path, and the client fails such a request
    // as having no host.
    EXPECT_EQ(UrlText::Join("", "/x"), "");
    EXPECT_TRUE(UrlText::IsHttpHost("https://backend.example"));
    // A usable host needs an http or https scheme with something after it; a host and port alone
    // are not enough.
    EXPECT_FALSE(UrlText::IsHttpHost("http://"));
    EXPECT_FALSE(UrlText::IsHttpHost("ftp://x"));
    EXPECT_FALSE(UrlText::IsHttpHost("backend:8080"));
}

TEST(UrlText, BackendAddressesAreReadWhole) {
    for (const char* good : {"http://127.0.0.1:8080", "http://[::1]:8080", "https://backend.example/api",
                             "http://localhost", "http://[2001:db8::7]", "http://host.example.:1"}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(UrlText::HttpHostProblem(good), "");
    }
    for (const char* bad :
         {"http://[::1", "http://[::1]x", "http://[zz::1]:80", "http://127.0.0.1:99999", "http://127.0.0.1:0",
          "http://h:", "http://h:80x", "http://::1", "http://300.1.2.3", "http://1.2.3", "http://a..b",
          "http://-a.example", "http://user@host", "http://host/a b", "http://host/?q", "http://"}) {
        SCOPED_TRACE(bad);
        EXPECT_NE(UrlText::HttpHostProblem(bad), "");
        EXPECT_FALSE(UrlText::IsHttpHost(bad));
    }
    EXPECT_EQ(UrlText::HostNameProblem("::1"), "");
    EXPECT_EQ(UrlText::HostNameProblem("0.0.0.0"), "");
    EXPECT_NE(UrlText::HostNameProblem("999.0.0.1"), "");
}
