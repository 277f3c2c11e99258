#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "OnlineTestSupport.h"
#include "platform/services/ServiceRemoteConfigSource.h"

class RemoteConfigTest : public OnlineTest {
protected:
    ConfigController* Config() const { return ControllerManager::Instance->ConfigController; }
    int Fetched = -1;
    Subscription Watch() {
        return ControllerManager::Instance->AnalyticsController->RemoteConfigFetched.Subscribe(
            [this](bool f) { Fetched = f ? 1 : 0; });
    }
};

// The defaults travel to the service as text and come back after every fetch: a real must read
// back as exactly the same float.
TEST_F(RemoteConfigTest, RealDefaultsReadBackExactly) {
    // Covers long fractions, both signs, small and large exponents and the largest finite float.
    // The last literal is rounded to 16777216 by the compiler, as a float holds 24 significant
    // bits.
    const float values[] = {1.2345678f, 0.1f, 1.4f, 1e-7f, 3.4028235e38f, 300.0f, -2.5e-3f, 16777217.0f};
    RemoteConfigDefaults defaults;
    for (std::size_t i = 0; i < std::size(values); ++i) defaults["K" + std::to_string(i)] = values[i];
    const auto text = ServiceRemoteConfigSource::ToText(defaults);
    LocalAnalyticsService service;
    service.SetDefaults(text);
    ServiceRemoteConfigSource source(service);
    for (std::size_t i = 0; i < std::size(values); ++i) {
        double back = 0.0;
        ASSERT_TRUE(source.TryGetReal("K" + std::to_string(i), back));
        EXPECT_EQ(static_cast<float>(back), values[i]) << text.at("K" + std::to_string(i));
    }
    EXPECT_EQ(text.at("K0"), "1.2345678");
    EXPECT_EQ(text.at("K2"), "1.4") << "the shortest form, not 1.39999998";
}

TEST_F(RemoteConfigTest, ADefaultWithManyDigitsSurvivesAFetchThatDoesNotSetIt) {
    auto* registry = Online();
    Config()->EpisodeGrowthFactor = 1.2345678f;
    Config()->Awake();  // a build-specific default, registered as the registry would
    auto sub = Watch();
    StartAnalytics();
    Seconds(1.5f);
    // With no backend the fetch still counts as a success, and it brings the defaults back through
    // their text form.
    ASSERT_EQ(Fetched, 1);
    EXPECT_EQ(registry->ConfigController->EpisodeGrowthFactor, 1.2345678f);
}

TEST_F(RemoteConfigTest, TheBackendsConfigurationIsFetchedActivatedAndApplied) {
    LoopbackHttpServer server;
    server.Answer(
        "/config", 200,
        R"({"EGF_KEY":1.75,"INTER_FILL_KEY":true,"RC_VERSION_KEY":"7","LGF_KEY":"fast","DAILY_TASK_KEY":3,
                      "DIFF_JSON_KEY":{"Episodes":[{"EGF":1.5,"LGF":1.2}]}})");
    Online(server.Host());
    auto sub = Watch();
    StartAnalytics();
    ASSERT_TRUE(FramesUntil([&] { return Fetched >= 0; }).Done);
    EXPECT_EQ(Fetched, 1);
    EXPECT_FLOAT_EQ(Config()->EpisodeGrowthFactor, 1.75f);
    EXPECT_TRUE(Config()->IsInterstitialFillEnabled);
    EXPECT_EQ(Config()->RemoteConfigVersion, "7");
    // Wrong types keep the values in force.
    EXPECT_FLOAT_EQ(Config()->LevelGrowthFactor, 1.1f);
    EXPECT_TRUE(Config()->IsDailyTaskEnabled) << "the built-in switch stays on";
    ASSERT_EQ(Config()->DifficultyJSON.Episodes.size(), 1u);
    EXPECT_EQ(server.RequestsTo("/config").size(), 1u);
}

TEST_F(RemoteConfigTest, ABackendThatFailsSettlesUnfetchedWithTheDefaults) {
    LoopbackHttpServer server;
    // The body is valid configuration, so the check for 3.2 below also shows that a failed status
    // keeps its 9 from being applied.
    server.Answer("/status/config", 503, R"({"EGF_KEY":9})");
    server.Answer("/html/config", 200, "<html></html>");
    server.Answer("/values/config", 200, R"({"values":[1,2]})");
    // The path after the host picks the failure: with "/status" as a suffix, the service asks for
    // /status/config.
    const std::vector<std::pair<const char*, std::string>> hosts{
        {"status 503", server.Host() + "/status"},
        {"not JSON", server.Host() + "/html"},
        {"values not an object", server.Host() + "/values"}};
    for (const auto& [what, host] : hosts) {
        SCOPED_TRACE(what);
        Engine::Reset();
        KeyValueStore::SetInstance(Store);
        Online(host);
        auto sub = Watch();
        // Without this the 0 left by the round before would end the wait at once.
        Fetched = -1;
        StartAnalytics();
        auto pump = FramesUntil([&] { return Fetched >= 0; }, 8.0);
        ASSERT_TRUE(pump.Done);
        EXPECT_EQ(Fetched, 0);
        EXPECT_FLOAT_EQ(Config()->EpisodeGrowthFactor, 3.2f);
        // The wait for the backend must not hold up a frame.
        EXPECT_LT(pump.SlowestStepMs, BLOCKED_STEP_MS);
    }
}

TEST_F(RemoteConfigTest, ABatchTheBackendRefusesIsDroppedNotResentForever) {
    LoopbackHttpServer server;
    server.Answer("/analytics", 400, "too many events in one batch");
    server.Answer("/config", 404, "no configuration published");
    Online(server.Host());
    auto* analytics =
        dynamic_cast<LocalAnalyticsService*>(ControllerManager::Instance->AnalyticsController->Service());
    analytics->Settings().BatchSeconds = 0.5f;
    ControllerManager::Instance->AnalyticsController->SendRunStartEvent(1, 1);
    ASSERT_TRUE(FramesUntil([&] { return analytics->WaitingForBackend() == 0; }).Done);
    EXPECT_EQ(server.RequestsTo("/analytics").size(), 1u);
    // An empty queue would look the same after a delivery; the count of 0 shows that the batch was
    // dropped.
    EXPECT_EQ(analytics->BatchesSent(), 0);
}

TEST_F(RemoteConfigTest, EventsGoToTheBackendInBatchesAndWaitWhileItIsDown) {
    LoopbackHttpServer server;
    // Atomic because the test thread changes it while the server's threads read it.
    std::atomic<bool> down{true};
    std::vector<std::string> batches;
    std::mutex mutex;
    server.On("/analytics", [&](const httplib::Request& req, httplib::Response& res) {
        // Leaves before the body is stored, so batches holds accepted ones only.
        if (down) {
            res.status = 503;
            return;
        }
        std::lock_guard lock(mutex);
        batches.push_back(req.body);
        res.status = 200;
    });
    server.Answer("/config", 200, "{}");
    Online(server.Host());
    auto* analytics =
        dynamic_cast<LocalAnalyticsService*>(ControllerManager::Instance->AnalyticsController->Service());
    analytics->Settings().BatchSeconds = 0.5f;
    StartAnalytics();
    ControllerManager::Instance->AnalyticsController->SendRunStartEvent(1, 1);
    ControllerManager::Instance->AnalyticsController->SendCrashLog("UpdateEpisodeRequest");
    // The first tries fail; nothing is lost.
    ASSERT_TRUE(FramesUntil([&] { return server.RequestsTo("/analytics").size() >= 2; }).Done);
    EXPECT_GT(analytics->WaitingForBackend(), 0u);
    down = false;
    ASSERT_TRUE(FramesUntil([&] { return analytics->WaitingForBackend() == 0; }).Done);
    std::lock_guard lock(mutex);
    ASSERT_FALSE(batches.empty());
    std::vector<std::string> names;
    for (auto& body : batches) {
        auto array = nlohmann::json::parse(body);
        ASSERT_TRUE(array.is_array());
        for (auto& entry : array) {
            ASSERT_TRUE(entry["time"].is_number_integer());
            ASSERT_TRUE(entry["params"].is_object());
            // Crash entries get their line parameter appended, so the search below can tell which
            // crash was sent.
            names.push_back(
                entry["name"].get<std::string>() +
                (entry["name"] == "crash_log" ? ":" + entry["params"]["line"].get<std::string>() : ""));
        }
    }
    EXPECT_NE(std::find(names.begin(), names.end(), "run_start"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "crash_log:UpdateEpisodeRequest"), names.end());
    EXPECT_EQ(std::count(names.begin(), names.end(), "run_start"), 1) << "each entry is accepted once";
}

TEST_F(RemoteConfigTest, BatchesTheBackendDoesNotTakeAreRetriedLessAndLessOftenAndSoonAgainAfterASuccess) {
    LoopbackHttpServer server;
    std::atomic<bool> down{true};
    server.On("/analytics",
              [&](const httplib::Request&, httplib::Response& res) { res.status = down ? 503 : 200; });
    server.Answer("/config", 200, "{}");
    Online(server.Host());
    auto* analytics =
        dynamic_cast<LocalAnalyticsService*>(ControllerManager::Instance->AnalyticsController->Service());
    analytics->Settings().BatchSize = 1;  // a full batch waits for nothing but the backoff
    analytics->Settings().BatchSeconds = 0.5f;
    analytics->Settings().RetrySeconds = 2.0f;
    analytics->Settings().RetryCapSeconds = 10.0f;
    StartAnalytics();
    for (int i = 0; i < 20; ++i) ControllerManager::Instance->AnalyticsController->SendRunStartEvent(1, i);
    // A minute down: tries at 0 and 2 s, then waits of 2-4, 4-8 and 5-10 s; without the backoff a
    // try would follow each refusal at once, hundreds of them.
    for (int second = 0; second < 60; ++second) {
        Frames(60);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));  // the loopback answers in real time
    }
    const auto tries = server.RequestsTo("/analytics").size();
    EXPECT_GE(tries, 6u);
    EXPECT_LE(tries, 15u);
    EXPECT_EQ(analytics->BatchesTried(), static_cast<int>(tries));
    down = false;
    ASSERT_TRUE(FramesUntil([&] { return analytics->BatchesSent() > 0; }, 15.0).Done);
    ASSERT_TRUE(FramesUntil([&] { return analytics->WaitingForBackend() == 0; }, 15.0).Done);
    // A success starts over: the next failure is tried again after the first wait.
    down = true;
    const auto before = server.RequestsTo("/analytics").size();
    ControllerManager::Instance->AnalyticsController->SendRunStartEvent(1, 99);
    Frames(150);  // 2.5 s
    FramesUntil([&] { return server.RequestsTo("/analytics").size() >= before + 2; }, 2.0);
    EXPECT_GE(server.RequestsTo("/analytics").size(), before + 2);
}
