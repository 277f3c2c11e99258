// Tries per install: a bucket that refills with time, a clear 429 with Retry-After past it, installs
// that do not share a bucket, and a table that stays bounded however many ids come. The cloud-save
// endpoints name the install in their bodies, the reports in the install header.

#include "ServerTestSupport.h"
#include "api/CloudFetch.h"
#include "api/CloudUpload.h"
#include "api/CloudVersions.h"
#include "api/InstallHeader.h"
#include "api/UpdateEpisode.h"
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

TEST(InstallRateLimiterTest, ReportsAreLimitedPerInstallHeader) {
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    // The shipped settings leave room for the game's own pace.
    EXPECT_GE(settings.InstallReportsPerMinute, 6);
    EXPECT_GE(settings.InstallReportBurst, 20);
    EXPECT_GE(settings.InstallAnalyticsPerMinute, 6);
    EXPECT_GE(settings.InstallAnalyticsBurst, 40);
    settings.InstallReportsPerMinute = 2;
    settings.InstallReportBurst = 2;
    settings.InstallAnalyticsPerMinute = 1;
    settings.InstallAnalyticsBurst = 1;
    std::int64_t now = 1'800'000'000'000;
    ServerClock::SetOverride([&now] { return now; });
    TestServer server(settings);
    UpdateEpisodeRequestDTO report;
    report.episodeId = "3";
    report.isCompleted = true;
    report.remoteConfigVersion = "1";
    const std::string episode = Api::ToJson(report);
    const std::string batch = R"([{"name":"run_complete","params":{"level":2}}])";
    const std::string a(32, 'a'), b(32, 'b');
    const std::string absent = "-";  // the request carries no install header

    struct Step {
        std::int64_t advanceMs;
        const char* path;
        std::string install;
        int status;
        std::string retryAfter;
    };
    const char* E = UpdateEpisode::PATH;
    const char* A = "/analytics";
    std::vector<Step> steps = {
        // Within the burst, then past it: one report comes back every 30 s.
        {0, E, a, 200, ""},
        {0, E, a, 200, ""},
        {0, E, a, 429, "30"},
        // Another install has its own bucket, and so has each kind of report.
        {0, E, b, 200, ""},
        {0, A, a, 200, ""},
        {0, A, a, 429, "60"},
        {0, A, b, 200, ""},
    };
    // Without the header, or with an id that is not one, only the proxy limits per address: each is
    // sent past the burst and never refused.
    const std::vector<std::pair<const char*, std::string>> unnamed = {
        {E, absent},
        {E, ""},
        {E, std::string(32, 'A')},  // not a's bucket: ids are not folded to lower case
        {E, std::string(31, 'a')},
        {E, std::string(33, 'a')},
        {E, std::string(32, 'g')},
        {A, absent},
        {A, std::string(31, 'a') + "'"},
    };
    for (const auto& [path, install] : unnamed)
        for (int i = 0; i < 4; ++i) steps.push_back({0, path, install, 200, ""});
    const std::vector<Step> later = {
        // Still waiting: the answer says how much longer.
        {10'000, E, a, 429, "20"},
        // Refilled: one more, then waiting again.
        {25'000, E, a, 200, ""},
        {0, E, a, 429, "25"},
        {30'000, A, a, 200, ""},
        // A long quiet spell refills the burst, not beyond.
        {3'600'000, E, a, 200, ""},
        {0, E, a, 200, ""},
        {0, E, a, 429, "30"},
    };
    steps.insert(steps.end(), later.begin(), later.end());
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        now += step.advanceMs;
        httplib::Client c = server.Client();
        httplib::Headers headers;
        if (step.install != absent) headers.emplace(InstallHeader::NAME, step.install);
        const bool isEpisode = std::string(step.path) == E;
        httplib::Result r =
            c.Post(step.path, headers, isEpisode ? episode : batch, "application/json; charset=UTF-8");
        ASSERT_TRUE(r) << "step " << i;
        EXPECT_EQ(r->status, step.status) << "step " << i << " " << step.path << " " << step.install;
        EXPECT_EQ(r->get_header_value("Retry-After"), step.retryAfter) << "step " << i;
        if (r->status == 429) {
            // The refusal is in the endpoint's own record and names the wait.
            const std::string wait = "try again in " + step.retryAfter + " s";
            EXPECT_NE(r->body.find(wait), std::string::npos) << r->body;
            if (isEpisode) {
                UpdateEpisodeResponseDTO answer;
                ASSERT_TRUE(Api::FromJson(r->body, answer)) << r->body;
                EXPECT_FALSE(answer.success);
            } else {
                EXPECT_NE(r->body.find("\"error\""), std::string::npos) << r->body;
            }
        }
    }
    ServerClock::SetOverride({});
}

TEST(InstallRateLimiterTest, BrowsersMayNameTheInstallAcrossOrigins) {
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    settings.AllowedOrigins = {"http://127.0.0.1:9000"};
    TestServer server(settings);
    httplib::Client c = server.Client();
    httplib::Headers headers = {{"Origin", "http://127.0.0.1:9000"},
                                {"Access-Control-Request-Method", "POST"},
                                {"Access-Control-Request-Headers", "content-type,x-velmora-install"}};
    httplib::Result r = c.Options("/analytics", headers);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 204);
    EXPECT_NE(r->get_header_value("Access-Control-Allow-Headers").find(InstallHeader::NAME),
              std::string::npos);
}
