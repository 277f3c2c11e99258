// Whose request it is: the forwarded address is believed only from a trusted proxy, so a client
// cannot escape a per-address limit (or put someone else under it) by writing X-Forwarded-For.

#include <fstream>

#include "ServerTestSupport.h"
#include "api/CloudFetch.h"
#include "api/CloudUpload.h"
#include "api/ProfileFile.h"
#include "api/RecoveryCode.h"
#include "platform/compress/Compression.h"
#include "platform/crypto/Crypto.h"
#include "server/ClientAddress.h"

using namespace servertest;

TEST(ClientAddressTest, TheForwardedAddressCountsOnlyFromATrustedProxy) {
    ProxyTrust trust;
    ASSERT_EQ(trust.Add("127.0.0.1"), "");
    ASSERT_EQ(trust.Add("10.1.0.0/16"), "");
    ASSERT_EQ(trust.Add("fd00::/8"), "");
    struct Case {
        const char* Peer;
        const char* ForwardedFor;
        const char* RealIp;
        const char* Client;
    };
    const Case cases[] = {
        // Untrusted peers are the client, whatever they write.
        {"203.0.113.9", "198.51.100.1", "198.51.100.2", "203.0.113.9"},
        {"10.2.0.1", "198.51.100.1", "", "10.2.0.1"},
        // The proxy names its client; a forged left part of the list is passed over.
        {"127.0.0.1", "198.51.100.1", "", "198.51.100.1"},
        {"::ffff:127.0.0.1", "198.51.100.1", "", "198.51.100.1"},
        {"127.0.0.1", "6.6.6.6, 198.51.100.1", "", "198.51.100.1"},
        {"127.0.0.1", "6.6.6.6,198.51.100.1 , 10.1.4.4", "", "198.51.100.1"},
        {"fd00::5", "2001:db8::1, fd12::7", "", "2001:db8::1"},
        {"127.0.0.1", "[2001:db8:0:0::1]", "", "2001:db8::1"},
        // Only proxies of ours in the list: the first of them.
        {"127.0.0.1", "10.1.2.3, 10.1.9.9", "", "10.1.2.3"},
        // Garbage where our proxy should have written an address: the last address it did write.
        {"127.0.0.1", "198.51.100.1, unknown, 10.1.2.3", "", "10.1.2.3"},
        {"127.0.0.1", "unknown", "198.51.100.7", "198.51.100.7"},
        {"127.0.0.1", "198.51.100.1\x01", "", "127.0.0.1"},
        // No list: X-Real-IP, else the proxy itself.
        {"127.0.0.1", "", "198.51.100.7", "198.51.100.7"},
        {"127.0.0.1", "", "not an address", "127.0.0.1"},
        {"127.0.0.1", "", "", "127.0.0.1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trust.ClientOf(c.Peer, c.ForwardedFor, c.RealIp), c.Client)
            << c.Peer << " | " << c.ForwardedFor << " | " << c.RealIp;
    }
    EXPECT_EQ(ProxyTrust{}.ClientOf("127.0.0.1", "198.51.100.1", "198.51.100.2"), "127.0.0.1");
}

TEST(ClientAddressTest, SettingsRefuseEntriesThatAreNoAddress) {
    for (const char* bad :
         {"", "localhost", "10.0.0.0/33", "10.0.0.0/", "10.0.0.0/x", "fd00::/129", "1.2.3"}) {
        EXPECT_NE(ProxyTrust().Add(bad), "") << bad;
        ServerSettings s;
        EXPECT_NE(s.LoadJson(std::string(R"({"TrustedProxies": [")") + bad + "\"]}"), "") << bad;
    }
    ServerSettings s;
    EXPECT_EQ(s.LoadJson(R"({"TrustedProxies": ["127.0.0.1", "::1", "192.168.0.0/24"]})"), "");
    EXPECT_EQ(s.TrustedProxies.size(), 3u);
}

namespace {

const std::string CODE = *RecoveryCode::WithCheck("7KQ2M9XD40R");

std::string UploadBody() {
    CloudUploadRequestDTO r;
    r.installId = std::string(32, 'a');
    r.secret = std::string(64, '1');
    r.code = CODE;
    r.formatVersion = ProfileFile::FORMAT_VERSION;
    ProfileFile file;
    file.Records["current_user"] = R"({"RunCount":1})";
    file.Records["current_user_hash"] = "h";
    file.Summary = {1, 3, 1, "10"};
    const std::string raw = file.Write();
    const std::string deflated = *Compression::Deflate(raw);
    r.summary = file.Summary;
    r.rawSize = static_cast<int>(raw.size());
    r.payloadSha256 = *Crypto::Sha256Hex(deflated);
    r.payload = Crypto::Base64Encode(Crypto::Bytes(deflated.begin(), deflated.end()));
    return Api::ToJson(r);
}

// A fetch by code from another install, as if from `forwardedFor` (empty: no header).
int FetchStatus(const TestServer& server, const std::string& code, const std::string& forwardedFor) {
    httplib::Headers headers;
    if (!forwardedFor.empty()) headers.emplace("X-Forwarded-For", forwardedFor);
    const std::string body =
        Api::ToJson(CloudFetchRequestDTO{std::string(32, 'b'), std::string(64, '2'), code, 0});
    httplib::Result r = server.Client().Post(CloudFetch::PATH, headers, body, "application/json");
    return r ? r->status : -1;
}

// Four wrong codes: the guesser must wait before its next try.
void Guess(const TestServer& server, const std::string& forwardedFor) {
    for (const char* wrong : {"0000-0000-0000", "1111-1111-1111", "2222-2222-2222", "3333-3333-3333"})
        ASSERT_EQ(FetchStatus(server, wrong, forwardedFor), 404) << wrong;
}

}  // namespace

TEST(ClientAddressTest, AForgedHeaderFromAnUntrustedPeerDoesNotEscapeTheGuessingLimit) {
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    TestServer server(settings);
    ASSERT_EQ(server.Post(CloudUpload::PATH, UploadBody())->status, 200);
    // Each guess claims another client; they all come from this machine, which is not a proxy.
    for (const char* wrong : {"0000-0000-0000", "1111-1111-1111", "2222-2222-2222", "3333-3333-3333"})
        ASSERT_EQ(FetchStatus(server, wrong, std::string("198.51.100.") + wrong[0]), 404);
    EXPECT_EQ(FetchStatus(server, CODE, "198.51.100.200"), 429);
    EXPECT_EQ(FetchStatus(server, CODE, ""), 429);
}

TEST(ClientAddressTest, BehindATrustedProxyEachForwardedClientHasALimitOfItsOwn) {
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    settings.TrustedProxies = {"127.0.0.1"};
    auto server = std::make_unique<TestServer>(settings);
    ASSERT_EQ(server->Post(CloudUpload::PATH, UploadBody())->status, 200);
    Guess(*server, "198.51.100.1");
    EXPECT_EQ(FetchStatus(*server, CODE, "198.51.100.1"), 429);
    // The guesser cannot put its own address at the front to pass for someone else.
    EXPECT_EQ(FetchStatus(*server, CODE, "198.51.100.2, 198.51.100.1"), 429);
    // Other players behind the same proxy are not held up, nor is the proxy's own address.
    EXPECT_EQ(FetchStatus(*server, CODE, "198.51.100.2"), 200);
    EXPECT_EQ(FetchStatus(*server, CODE, ""), 200);
    // The access log names the client, not the proxy (workers write their lines in the order they
    // finish, so the lines are counted rather than read in order).
    server.reset();
    std::ifstream in(settings.AccessLog);
    std::string line;
    int fromClient = 0, fromProxy = 0;
    while (std::getline(in, line)) {
        const Json entry = Json::parse(line);
        fromClient += entry["remote"] == "198.51.100.1";
        fromProxy += entry["remote"] == "127.0.0.1";
    }
    EXPECT_EQ(fromClient, 6);
    EXPECT_GE(fromProxy, 1) << "the request that named no client is logged as the proxy's";
}
