// Cloud-save tries per install: a bucket that refills with time, a clear 429 with Retry-After past
// it, installs that do not share a bucket, and a table that stays bounded however many ids come.

#include "ServerTestSupport.h"
#include "api/CloudFetch.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "server/InstallRateLimiter.h"
#include "server/ServerClock.h"

using namespace servertest;

TEST(InstallRateLimiterTest, ABurstThenOneTryPerRefill) {
    InstallRateLimiter limiter({.PerMinute = 6, .Burst = 3, .MaxInstalls = 10});
    std::int64_t now = 1'000'000;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.Take("a", now), 0) << i;
    // One try comes back every 10 s.
    EXPECT_EQ(limiter.Take("a", now), 10'000);
    EXPECT_EQ(limiter.Take("a", now + 4'000), 6'000);
    EXPECT_EQ(limiter.Take("b", now), 0) << "another install has its own bucket";
    EXPECT_EQ(limiter.Take("a", now + 10'000), 0);
    EXPECT_GT(limiter.Take("a", now + 10'000), 0);
    // A long quiet spell refills the bucket to its burst, not beyond.
    now += 3'600'000;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(limiter.Take("a", now), 0) << i;
    EXPECT_GT(limiter.Take("a", now), 0);
    // A clock that steps back refills nothing.
    EXPECT_GT(limiter.Take("a", now - 60'000), 0);
    EXPECT_GT(limiter.Take("a", now), 0);
}

TEST(InstallRateLimiterTest, TheTableStaysBoundedAndForgetsTheQuietestFirst) {
    InstallRateLimiter limiter({.PerMinute = 1, .Burst = 1, .MaxInstalls = 100});
    const std::int64_t now = 5'000;
    ASSERT_EQ(limiter.Take("busy", now), 0);
    for (int i = 0; i < 1000; ++i) {
        limiter.Take("id-" + std::to_string(i), now);
        // The busy install keeps asking, so it stays among the remembered ones and stays limited.
        EXPECT_GT(limiter.Take("busy", now), 0) << i;
    }
    EXPECT_EQ(limiter.TrackedInstalls(), 100u);
    // The first of the flood has been forgotten: it starts afresh.
    EXPECT_EQ(limiter.Take("id-0", now), 0);
    EXPECT_GT(limiter.Take("id-999", now), 0);
}

TEST(InstallRateLimiterTest, NoRulesNoLimit) {
    InstallRateLimiter limiter({});
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(limiter.Take("a", 0), 0);
    EXPECT_EQ(limiter.TrackedInstalls(), 0u);
}

TEST(InstallRateLimiterTest, TheServerAnswers429WithRetryAfterPerInstall) {
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    settings.InstallReadsPerMinute = 2;
    settings.InstallReadBurst = 2;
    settings.InstallUploadsPerMinute = 1;
    settings.InstallUploadBurst = 1;
    std::int64_t now = 1'800'000'000'000;
    ServerClock::SetOverride([&now] { return now; });
    TestServer server(settings);
    const std::string a(32, 'a'), b(32, 'b'), secret(64, '1');
    const std::string versionsA = Api::ToJson(CloudVersionsRequestDTO{a, secret});
    const std::string fetchA = Api::ToJson(CloudFetchRequestDTO{a, secret, "", 0});
    // Unknown installs are refused (403) but still count: reads are fetches and version lists together.
    EXPECT_EQ(server.Post(CloudVersions::PATH, versionsA)->status, 403);
    EXPECT_EQ(server.Post(CloudFetch::PATH, fetchA)->status, 403);
    httplib::Result limited = server.Post(CloudVersions::PATH, versionsA);
    ASSERT_TRUE(limited);
    EXPECT_EQ(limited->status, 429);
    EXPECT_EQ(limited->get_header_value("Retry-After"), "30");
    CloudVersionsResponseDTO answer;
    ASSERT_TRUE(Api::FromJson(limited->body, answer));
    EXPECT_EQ(answer.Code, 429);
    EXPECT_EQ(answer.Content, "too many requests from this install: try again in 30 s");
    EXPECT_EQ(server.Post(CloudFetch::PATH, fetchA)->status, 429);
    EXPECT_EQ(server.Post(CloudVersions::PATH, Api::ToJson(CloudVersionsRequestDTO{b, secret}))->status, 403)
        << "another install is not held up";
    // Uploads have a bucket of their own: a bad upload is a 400, the next one waits a minute.
    CloudUploadRequestDTO upload;
    upload.installId = a;
    upload.secret = secret;
    upload.code = "0000-0000-0000";
    upload.payloadSha256 = "00";
    upload.payload = "AA==";
    upload.summary.crowns = "1";
    httplib::Result bad = server.Post(CloudUpload::PATH, Api::ToJson(upload));
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400);
    EXPECT_NE(bad->body.find("unsupported save version"), std::string::npos) << bad->body;
    httplib::Result again = server.Post(CloudUpload::PATH, Api::ToJson(upload));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 429);
    EXPECT_EQ(again->get_header_value("Retry-After"), "60");
    // Half a minute later the reads have one try again.
    now += 30'000;
    EXPECT_EQ(server.Post(CloudVersions::PATH, versionsA)->status, 403);
    EXPECT_EQ(server.Post(CloudVersions::PATH, versionsA)->status, 429);
    // A request without an install id is refused, not counted under a shared empty id.
    EXPECT_EQ(server.Post(CloudVersions::PATH, Api::ToJson(CloudVersionsRequestDTO{"", secret}))->status,
              400);
    ServerClock::SetOverride({});
}
