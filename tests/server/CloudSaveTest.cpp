// The cloud-save endpoints against SQLite and PostgreSQL: an install claims its code with its first
// upload, another install looks at the save by code, joins it and both keep uploading (a stale base becomes a
// branch, never an overwrite), forged files are refused with a reason, old versions are pruned, wrong codes
// get "no such save" and an address that keeps guessing is made to wait.

#include <nlohmann/json.hpp>

#include "ServerTestSupport.h"
#include "api/CloudFetch.h"
#include "api/CloudJoin.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "api/ProfileFile.h"
#include "api/RecoveryCode.h"
#include "platform/compress/Compression.h"
#include "platform/crypto/Crypto.h"
#include "server/CloudSaveService.h"
#include "server/ServerClock.h"

using namespace servertest;

namespace {

struct Install {
    std::string Id;
    std::string Secret;
};

const Install A{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", std::string(64, '1')};
const Install B{"bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb", std::string(64, '2')};
const std::string CODE = *RecoveryCode::WithCheck("7KQ2M9XD40R");

std::string FileText(int runCount) {
    ProfileFile file;
    file.Records["current_user"] = R"({"RunCount":)" + std::to_string(runCount) + "}";
    file.Records["current_user_hash"] = "h";
    file.Summary = {2, 17, runCount, "1.5K"};
    return file.Write();
}

CloudUploadRequestDTO UploadOf(const Install& who, const std::string& code, int base, int runCount) {
    CloudUploadRequestDTO r;
    r.installId = who.Id;
    r.secret = who.Secret;
    r.code = code;
    r.baseVersion = base;
    r.formatVersion = ProfileFile::FORMAT_VERSION;
    const std::string raw = FileText(runCount);
    const std::string deflated = *Compression::Deflate(raw);
    r.summary = {2, 17, runCount, "1.5K"};
    r.rawSize = static_cast<int>(raw.size());
    r.payloadSha256 = *Crypto::Sha256Hex(deflated);
    r.payload = Crypto::Base64Encode(Crypto::Bytes(deflated.begin(), deflated.end()));
    return r;
}

std::string FetchBody(const Install& who, const std::string& code, int version = 0) {
    return Api::ToJson(CloudFetchRequestDTO{who.Id, who.Secret, code, version});
}

std::string JoinBody(const Install& who, const std::string& code) {
    return Api::ToJson(CloudJoinRequestDTO{who.Id, who.Secret, code});
}

template <class R>
R Read(const ApiResponse& answer) {
    R r;
    EXPECT_TRUE(Api::FromJson(answer.Body, r)) << answer.Body;
    return r;
}

}  // namespace

class CloudSaveTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        VELMORA_REQUIRE_BACKEND(GetParam());
        Setup = std::make_unique<BackendSetup>(GetParam(), Dir.Path);
        Store = Storage::FromSettings(Setup->Settings);
        Cloud = std::make_unique<CloudSaveService>(Store->Pool(), 3);
        ServerClock::SetOverride([this] { return NowMs; });
    }
    void TearDown() override { ServerClock::SetOverride({}); }

    CloudUploadResponseDTO Upload(const CloudUploadRequestDTO& r) {
        return Read<CloudUploadResponseDTO>(Cloud->Upload(Api::ToJson(r)));
    }

    std::int64_t NowMs = 1'800'000'000'000;
    TempDir Dir;
    std::unique_ptr<BackendSetup> Setup;
    std::unique_ptr<Storage> Store;
    std::unique_ptr<CloudSaveService> Cloud;
};

TEST_P(CloudSaveTest, AnotherInstallRestoresByCodeAndAStaleUploadBecomesABranch) {
    CloudUploadResponseDTO first = Upload(UploadOf(A, CODE, 0, 3));
    ASSERT_EQ(first.Code, 200) << first.Content;
    EXPECT_EQ(first.version, 1);
    EXPECT_FALSE(first.isBranch);

    // B looks by code and gets A's file exactly as uploaded, then joins the code.
    CloudFetchResponseDTO fetched = Read<CloudFetchResponseDTO>(Cloud->Fetch(FetchBody(B, CODE), "10.0.0.2"));
    ASSERT_EQ(fetched.Code, 200) << fetched.Content;
    EXPECT_EQ(fetched.code, CODE);
    EXPECT_EQ(fetched.version, 1);
    EXPECT_EQ(fetched.summary.runCount, 3);
    EXPECT_EQ(fetched.payload, UploadOf(A, CODE, 0, 3).payload);
    CloudJoinResponseDTO joined = Read<CloudJoinResponseDTO>(Cloud->Join(JoinBody(B, CODE), "10.0.0.2"));
    ASSERT_EQ(joined.Code, 200) << joined.Content;
    EXPECT_EQ(joined.code, CODE);
    EXPECT_EQ(joined.latestVersion, 1);

    // Both play on from version 1: A's upload goes first, B's is kept beside it as a branch.
    EXPECT_EQ(Upload(UploadOf(A, CODE, 1, 5)).version, 2);
    CloudUploadResponseDTO stale = Upload(UploadOf(B, CODE, 1, 4));
    ASSERT_EQ(stale.Code, 200) << stale.Content;
    EXPECT_TRUE(stale.isBranch);
    EXPECT_EQ(stale.version, 3);

    CloudVersionsResponseDTO list =
        Read<CloudVersionsResponseDTO>(Cloud->Versions(Api::ToJson(CloudVersionsRequestDTO{A.Id, A.Secret})));
    ASSERT_EQ(list.Code, 200);
    ASSERT_EQ(list.versions.size(), 3u);
    EXPECT_EQ(list.versions[0].summary.runCount, 4);
    EXPECT_TRUE(list.versions[0].isBranch);
    EXPECT_EQ(list.versions[1].summary.runCount, 5);
    EXPECT_FALSE(list.versions[1].isBranch);

    // A picks up the other device's version by its secret alone.
    CloudFetchResponseDTO mine = Read<CloudFetchResponseDTO>(Cloud->Fetch(FetchBody(A, "", 3), "10.0.0.1"));
    EXPECT_EQ(mine.Code, 200);
    EXPECT_EQ(mine.summary.runCount, 4);

    // Restoring the same code on the same device again changes nothing on the server.
    EXPECT_EQ(Read<CloudFetchResponseDTO>(Cloud->Fetch(FetchBody(B, CODE), "10.0.0.2")).version, 3);
    EXPECT_EQ(Read<CloudJoinResponseDTO>(Cloud->Join(JoinBody(B, CODE), "10.0.0.2")).Code, 200);
    EXPECT_EQ(Cloud->SavedInstallCount(), 1);
    EXPECT_EQ(
        Read<CloudVersionsResponseDTO>(Cloud->Versions(Api::ToJson(CloudVersionsRequestDTO{B.Id, B.Secret})))
            .versions.size(),
        3u);
}

TEST_P(CloudSaveTest, LookingByCodeWithoutJoiningChangesNothing) {
    const std::string codeOfB = *RecoveryCode::WithCheck("00000000001");
    ASSERT_EQ(Upload(UploadOf(A, CODE, 0, 3)).Code, 200);
    ASSERT_EQ(Upload(UploadOf(B, codeOfB, 0, 1)).Code, 200);
    // B looks at A's save and declines: B still belongs to its own code and may not upload to A's.
    ASSERT_EQ(Read<CloudFetchResponseDTO>(Cloud->Fetch(FetchBody(B, CODE), "10.0.0.2")).Code, 200);
    EXPECT_EQ(Upload(UploadOf(B, CODE, 1, 4)).Content, "the install belongs to another code");
    EXPECT_EQ(Upload(UploadOf(B, codeOfB, 1, 2)).Code, 200);
    CloudVersionsResponseDTO own =
        Read<CloudVersionsResponseDTO>(Cloud->Versions(Api::ToJson(CloudVersionsRequestDTO{B.Id, B.Secret})));
    EXPECT_EQ(own.code, codeOfB);
    EXPECT_EQ(own.versions.size(), 2u);

    // A join that cannot be taken leaves B where it was.
    struct Case {
        const char* Name;
        std::string Body;
        int Status;
        std::string Reason;
    } cases[] = {
        {"a wrong code", JoinBody(B, "0000-0000-0000"), 404, "no such save"},
        {"not a code", JoinBody(B, "hello"), 404, "no such save"},
        {"B with another secret", JoinBody(Install{B.Id, std::string(64, '7')}, CODE), 403,
         "install not recognised"},
        {"a body without the secret", R"({"installId":"x","code":"7KQ2-M9XD-40RC"})", 400, ""},
    };
    for (const Case& c : cases) {
        CloudJoinResponseDTO answer =
            Read<CloudJoinResponseDTO>(Cloud->Join(c.Body, "10.0.0." + std::string(1, c.Name[0])));
        EXPECT_EQ(answer.Code, c.Status) << c.Name;
        if (!c.Reason.empty()) {
            EXPECT_EQ(answer.Content, c.Reason) << c.Name;
        }
    }
    EXPECT_EQ(
        Read<CloudVersionsResponseDTO>(Cloud->Versions(Api::ToJson(CloudVersionsRequestDTO{B.Id, B.Secret})))
            .code,
        codeOfB);
    // Joined, B uploads to A's code from A's newest version; its own code's versions stay.
    ASSERT_EQ(Read<CloudJoinResponseDTO>(Cloud->Join(JoinBody(B, CODE), "10.0.0.2")).Code, 200);
    EXPECT_EQ(Upload(UploadOf(B, CODE, 1, 4)).version, 2);
    EXPECT_EQ(Cloud->SavedInstallCount(), 2);
}

TEST_P(CloudSaveTest, UploadsWithoutTheRightSecretOrCodeAreRefused) {
    ASSERT_EQ(Upload(UploadOf(A, CODE, 0, 1)).Code, 200);
    const std::string otherCode = *RecoveryCode::WithCheck("00000000001");
    CloudUploadRequestDTO wrongSecret = UploadOf(A, CODE, 1, 2);
    wrongSecret.secret = std::string(64, '9');
    struct Case {
        const char* Name;
        CloudUploadRequestDTO Request;
        int Status;
        std::string Reason;
    } cases[] = {
        {"a stranger claiming a held code", UploadOf(B, CODE, 0, 1), 403,
         "the code belongs to another install"},
        {"the owner with a wrong secret", wrongSecret, 403, "install not recognised"},
        {"the owner to another code", UploadOf(A, otherCode, 0, 1), 403,
         "the install belongs to another code"},
        {"a base the server never had", UploadOf(A, CODE, 7, 1), 409, "unknown base version"},
        {"a mistyped code", UploadOf(A, "7KQ2-M9XD-40RD", 1, 1), 400, "code is not a recovery code"},
    };
    for (const Case& c : cases) {
        CloudUploadResponseDTO answer = Upload(c.Request);
        EXPECT_EQ(answer.Code, c.Status) << c.Name;
        EXPECT_EQ(answer.Content, c.Reason) << c.Name;
    }
    CloudFetchResponseDTO stolen = Read<CloudFetchResponseDTO>(
        Cloud->Fetch(Api::ToJson(CloudFetchRequestDTO{A.Id, std::string(64, '9'), "", 0}), "10.0.0.9"));
    EXPECT_EQ(stolen.Code, 403);
    EXPECT_TRUE(stolen.payload.empty());
    EXPECT_EQ(
        Read<CloudVersionsResponseDTO>(Cloud->Versions(Api::ToJson(CloudVersionsRequestDTO{B.Id, B.Secret})))
            .Code,
        403);
}

TEST_P(CloudSaveTest, ForgedOrDamagedFilesAreRefusedWithAReason) {
    auto with = [](auto change) {
        CloudUploadRequestDTO r = UploadOf(A, CODE, 0, 1);
        change(r);
        return r;
    };
    const std::string damagedFile = [] {
        std::string raw = FileText(1);
        raw[raw.size() - 5] ^= 1;
        return raw;
    }();
    struct Case {
        const char* Name;
        CloudUploadRequestDTO Request;
        std::string Reason;
    } cases[] = {
        {"hash of other bytes", with([](auto& r) { r.payloadSha256 = std::string(64, 'a'); }),
         "hash mismatch"},
        {"size not the file's", with([](auto& r) { r.rawSize += 1; }), "wrong size"},
        {"size past the limit", with([](auto& r) { r.rawSize = CloudContract::MAX_RAW_SIZE + 1; }),
         "wrong size"},
        {"a format from the future", with([](auto& r) { r.formatVersion = 2; }),
         "unsupported save version 2"},
        {"not Base64", with([](auto& r) { r.payload = "@@@@"; }), "payload is not Base64"},
        {"a damaged file under a matching hash", with([&](auto& r) {
             const std::string deflated = *Compression::Deflate(damagedFile);
             r.payload = Crypto::Base64Encode(Crypto::Bytes(deflated.begin(), deflated.end()));
             r.payloadSha256 = *Crypto::Sha256Hex(deflated);
         }),
         "checksum mismatch: the file is damaged"},
    };
    for (const Case& c : cases) {
        CloudUploadResponseDTO answer = Upload(c.Request);
        EXPECT_EQ(answer.Code, 400) << c.Name;
        EXPECT_EQ(answer.Content, c.Reason) << c.Name;
    }
    // Nothing of them was kept, and the code is still free for its owner's first good upload.
    EXPECT_EQ(Cloud->SavedInstallCount(), 0);
    EXPECT_EQ(Upload(UploadOf(A, CODE, 0, 1)).version, 1);
}

TEST_P(CloudSaveTest, OnlyTheNewestVersionsAreKept) {
    for (int v = 0; v < 5; ++v) ASSERT_EQ(Upload(UploadOf(A, CODE, v, v)).version, v + 1);
    CloudVersionsResponseDTO list =
        Read<CloudVersionsResponseDTO>(Cloud->Versions(Api::ToJson(CloudVersionsRequestDTO{A.Id, A.Secret})));
    ASSERT_EQ(list.versions.size(), 3u);
    EXPECT_EQ(list.versions.front().version, 5);
    EXPECT_EQ(list.versions.back().version, 3);
    EXPECT_EQ(Read<CloudFetchResponseDTO>(Cloud->Fetch(FetchBody(A, "", 1), "a")).Content, "no such version");
}

TEST_P(CloudSaveTest, WrongCodesGetNoSuchSaveAndAGuesserIsMadeToWait) {
    ASSERT_EQ(Upload(UploadOf(A, CODE, 0, 1)).Code, 200);
    const std::string guesser = "10.9.9.9";
    auto guess = [&](const std::string& code) {
        return Read<CloudFetchResponseDTO>(Cloud->Fetch(FetchBody(B, code), guesser));
    };
    // Three misses are free, well-formed codes or not.
    for (const std::string code : {"0000-0000-0000", "not a code", "1111-1111-111X"}) {
        CloudFetchResponseDTO miss = guess(code);
        EXPECT_EQ(miss.Code, 404) << code;
        EXPECT_EQ(miss.Content, "no such save");
        EXPECT_TRUE(miss.payload.empty());
    }
    EXPECT_EQ(guess("2222-2222-2222").Code, 404);
    // From the fourth miss on, even the right code waits, and each miss doubles the wait.
    CloudFetchResponseDTO blocked = guess(CODE);
    EXPECT_EQ(blocked.Code, 429);
    EXPECT_EQ(blocked.Content, "too many wrong codes: try again in 1 s");
    EXPECT_TRUE(blocked.payload.empty());
    NowMs += 1000;
    EXPECT_EQ(guess("3333-3333-3333").Code, 404);
    NowMs += 1000;
    EXPECT_EQ(guess(CODE).Code, 429);
    // Joining by code counts against the same limit.
    CloudJoinResponseDTO joinBlocked = Read<CloudJoinResponseDTO>(Cloud->Join(JoinBody(B, CODE), guesser));
    EXPECT_EQ(joinBlocked.Code, 429);
    EXPECT_EQ(joinBlocked.Content.rfind("too many wrong codes", 0), 0u) << joinBlocked.Content;
    // Another address is not held up by the guesser.
    EXPECT_EQ(Read<CloudFetchResponseDTO>(Cloud->Fetch(FetchBody(B, CODE), "10.0.0.2")).Code, 200);
    NowMs += 1000;
    EXPECT_EQ(guess(CODE).Code, 200);
    // A hit forgives the address.
    EXPECT_EQ(guess("4444-4444-4444").Code, 404);
    EXPECT_EQ(guess(CODE).Code, 200);
}

INSTANTIATE_TEST_SUITE_P(Backends, CloudSaveTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);

TEST(CloudSaveHttpTest, TheEndpointsAreServedAndTheLiveOpsPageCountsSavedInstalls) {
    TempDir dir;
    TestServer server(TestSettings(dir.Path));
    auto up = server.Post(CloudUpload::PATH, Api::ToJson(UploadOf(A, CODE, 0, 2)));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->status, 200) << up->body;
    // Typed as a player might: lower case, spaces, the letter O for the digit 0.
    std::string typed = CODE;
    for (char& c : typed) c = c == '-' ? ' ' : c == '0' ? 'o' : static_cast<char>(std::tolower(c));
    auto fetched = server.Post(CloudFetch::PATH, FetchBody(B, typed));
    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->status, 200) << fetched->body;
    auto bad = server.Post(CloudVersions::PATH, "{");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_EQ(Json::parse(bad->body).value("Content", ""), "body is not JSON");

    auto json = server.Get("/api/liveops");
    ASSERT_TRUE(json);
    EXPECT_EQ(Json::parse(json->body).value("savedInstalls", -1), 1);
    auto page = server.Get("/");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find("<b id=\"saved-installs\">1</b>"), std::string::npos);
}
