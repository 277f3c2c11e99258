#include "OnlineTestSupport.h"
#include "api/InstallHeader.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/storage/KeyValueStore.h"
#include "services/AnalyticsController.h"
#include "services/CloudIdentity.h"

class NetworkControllerTest : public OnlineTest {};

TEST_F(NetworkControllerTest, WithNoHostEveryRequestCompletesOnceWithAnEmptyRecord) {
    Online("");
    int episodes = 0, verifies = 0, converts = 0;
    UpdateEpisodeResponseDTO episode{true, "stale"};
    VerifyIAPResponseDTO verify{7, "stale"};
    ConvertCurrencyResponseDTO convert{true, 9.0f, ""};
    Network()->UpdateEpisodeRequest(1, false, true, [&](const UpdateEpisodeResponseDTO& r) {
        ++episodes;
        episode = r;
    });
    Network()->VerifyIAPRequest("google", "t1", "{}", [&](const VerifyIAPResponseDTO& r) {
        ++verifies;
        verify = r;
    });
    Network()->ConvertCurrencyRequest("EUR", 2.5f, [&](const ConvertCurrencyResponseDTO& r) {
        ++converts;
        convert = r;
    });
    EXPECT_EQ(episodes + verifies + converts, 0) << "nothing completes inside the request";
    Frames(3);
    EXPECT_EQ(episodes, 1);
    EXPECT_EQ(verifies, 1);
    EXPECT_EQ(converts, 1);
    EXPECT_FALSE(episode.success);
    EXPECT_TRUE(episode.result.empty());
    EXPECT_EQ(verify.Code, 0);
    EXPECT_TRUE(verify.Content.empty());
    EXPECT_FALSE(convert.success);
    EXPECT_EQ(convert.result, 0.0f);
    EXPECT_TRUE(
        Log::WasCaptured("UpdateEpisodeRequest: no backend host is set; completing with an empty record"));
    EXPECT_TRUE(Log::WasCaptured(
        "ConvertCurrencyRequest: no conversion host is set; completing with an empty record"));
    EXPECT_FALSE(Network()->IsConnected);
}

TEST_F(NetworkControllerTest, TheEpisodeReportCarriesItsFiveKeysInOrderAndItsAnswerIsRead) {
    LoopbackHttpServer server;
    server.Answer("/updateEpisode", 200, R"({"success":true,"result":"recorded"})");
    Online(server.Host());
    // Must come before the request, because the body checked below reports the purchase as
    // isPurchased.
    ControllerManager::Instance->UserController->SetStarterPackBought(true);
    int calls = 0;
    UpdateEpisodeResponseDTO answer;
    Network()->UpdateEpisodeRequest(3, true, true, [&](const UpdateEpisodeResponseDTO& r) {
        ++calls;
        answer = r;
    });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }).Done);
    // The wait above ends at the first call; these extra frames give a second, unwanted completion
    // the chance to raise the count.
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(answer.result, "recorded");
    auto requests = server.RequestsTo("/updateEpisode");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "POST");
    EXPECT_EQ(requests[0].ContentType, "application/json; charset=UTF-8");
    // Only the starter pack is owned, and that counts as purchased.
    EXPECT_EQ(
        requests[0].Body,
        R"({"episodeId":"3","isCompleted":true,"isPurchased":true,"isFirstAttempt":true,"remoteConfigVersion":"1"})");
}

TEST_F(NetworkControllerTest, AVerificationWithCode404InItsBodyCompletesWithThatRecord) {
    LoopbackHttpServer server;
    server.Answer("/verifyInAppPurchase", 200, R"({"Code":404,"Content":"unknown transaction"})");
    Online(server.Host());
    int calls = 0;
    VerifyIAPResponseDTO answer;
    // The receipt is itself JSON but travels as a string, so its quotes must arrive escaped in the
    // body compared below.
    Network()->VerifyIAPRequest("google", "GPA.1", R"({"Store":"VelmoraStandInStore"})",
                                [&](const VerifyIAPResponseDTO& r) {
                                    ++calls;
                                    answer = r;
                                });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }).Done);
    // The HTTP status was 200 and the 404 is only a field of the body, so the record is passed on
    // whole instead of being emptied as a failed request.
    EXPECT_EQ(answer.Code, 404);
    EXPECT_EQ(answer.Content, "unknown transaction");
    auto requests = server.RequestsTo("/verifyInAppPurchase");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Body,
              R"({"type":"google","transactionId":"GPA.1","receipt":"{\"Store\":\"VelmoraStandInStore\"}"})");
}

// A backend that is wrong in any way gives the caller an empty record, once.
TEST_F(NetworkControllerTest, BadAnswersCompleteOnceWithAnEmptyRecord) {
    LoopbackHttpServer server;
    // The controller appends /updateEpisode to its host, so a host ending in /notjson reaches this
    // route; each case picks its bad answer by such a prefix.
    server.Answer("/notjson/updateEpisode", 200, "<html>hello</html>");
    server.Answer("/array/updateEpisode", 200, "[1,2]");
    // One field of the wrong type empties the whole record: the text "yes" is not taken as true,
    // and the valid result "x" is dropped with it.
    server.Answer("/types/updateEpisode", 200, R"({"success":"yes","result":"x"})");
    server.Answer("/resulttype/updateEpisode", 200, R"({"success":true,"result":12})");
    // The body alone would pass as a success; only the status makes it fail.
    server.Answer("/status/updateEpisode", 500, R"({"success":true,"result":"ignored"})");
    server.On("/huge/updateEpisode", [](const httplib::Request&, httplib::Response& res) {
        // Well-formed JSON with a result of 409,600 characters, so its size is the only reason to
        // refuse it.
        res.set_content(R"({"success":true,"result":")" + std::string(400 * 1024, 'x') + "\"}",
                        "application/json");
    });
    server.On("/loop/updateEpisode", [](const httplib::Request&, httplib::Response& res) {
        // The route redirects to itself, so a client that followed redirects without a limit would
        // never complete.
        res.set_redirect("/loop/updateEpisode");
    });
    const std::vector<std::pair<const char*, std::string>> cases{
        {"not JSON", "/notjson"},
        {"not an object", "/array"},
        {"wrong type", "/types"},
        {"result not text", "/resulttype"},
        {"status 500", "/status"},
        {"huge body", "/huge"},
        {"redirect loop", "/loop"},
        {"TLS against a plain server", "https://127.0.0.1:" + std::to_string(server.Port())},
    };
    Online(server.Host());
    for (const auto& [what, prefix] : cases) {
        SCOPED_TRACE(what);
        // An https entry is already a complete host and is used as it stands; the other prefixes
        // are appended to the server's address.
        const std::string host = prefix.rfind("https", 0) == 0 ? prefix : server.Host() + prefix;
        Network()->SetHosts(host, "");
        int calls = 0;
        UpdateEpisodeResponseDTO answer{true, "stale"};
        Network()->UpdateEpisodeRequest(1, false, false, [&](const UpdateEpisodeResponseDTO& r) {
            ++calls;
            answer = r;
        });
        ASSERT_TRUE(FramesUntil([&] { return calls > 0; }).Done);
        // Settling inside the loop lets a repeated completion show while this case's calls and
        // answer, which the callback holds by reference, still exist.
        Settle();
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(answer.success);
        EXPECT_TRUE(answer.result.empty());
    }
    EXPECT_TRUE(Log::WasCaptured(
        R"(UpdateEpisode Failed in NetworkController 500 {"success":true,"result":"ignored"})"));
}

TEST_F(NetworkControllerTest, AServerThatNeverAnswersTimesOutOnceWhileFramesKeepComing) {
    SilentServer silent;
    Online(silent.Host());
    // Set before the request so that the wait lasts about one second.
    ControllerManager::Instance->ConfigController->SetRequestTimeouts(1, 1);
    int calls = 0;
    UpdateEpisodeResponseDTO answer{true, "stale"};
    Network()->UpdateEpisodeRequest(2, false, true, [&](const UpdateEpisodeResponseDTO& r) {
        ++calls;
        answer = r;
    });
    const std::int64_t framesBefore = Time::FrameCount();
    auto pump = FramesUntil([&] { return calls > 0; });
    ASSERT_TRUE(pump.Done);
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer.success);
    // The lower bound shows that the request really waited for its limit and did not fail at once;
    // 0.9 leaves a little room for timing.
    EXPECT_GE(pump.Seconds, 0.9) << "the whole-request limit is the config's Timeout (1 s here)";
    EXPECT_LT(pump.Seconds, 4.0);
    // A request that blocked the game loop for that second would let only a few frames through.
    EXPECT_GT(Time::FrameCount() - framesBefore, 100) << "frames kept coming while the request waited";
    EXPECT_LT(pump.SlowestStepMs, BLOCKED_STEP_MS) << "no frame waited on the network";
    std::cout << "slowest frame while waiting: " << pump.SlowestStepMs << " ms over " << pump.Steps
              << " frames\n";
}

TEST_F(NetworkControllerTest, TwoReportsBackToBackBothAnswerTheSecondsAction) {
    LoopbackHttpServer server;
    server.Answer("/updateEpisode", 200, R"({"success":true,"result":"ok"})");
    Online(server.Host());
    int first = 0, second = 0;
    Network()->UpdateEpisodeRequest(1, false, true, [&](const UpdateEpisodeResponseDTO&) { ++first; });
    Network()->UpdateEpisodeRequest(1, true, false, [&](const UpdateEpisodeResponseDTO&) { ++second; });
    // The second request's action replaces the first one while both are in flight, so both answers
    // go to the later action: it runs twice and the first never does. A caller can't count on one
    // callback per request when requests of this kind overlap.
    ASSERT_TRUE(FramesUntil([&] { return second == 2; }).Done);
    Settle();
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(server.RequestsTo("/updateEpisode").size(), 2u);
}

TEST_F(NetworkControllerTest, CurrencyConversionAsksWithEncodedFields) {
    LoopbackHttpServer server;
    std::string query;
    server.On("/convert", [&](const httplib::Request& req, httplib::Response& res) {
        query = req.get_param_value("from") + "|" + req.get_param_value("to") + "|" +
                req.get_param_value("amount");
        res.set_content(R"({"success":true,"result":2.75})", "application/json");
    });
    Online("");
    // Only the conversion host is set, which shows that conversion works without a backend host.
    Network()->SetHosts("", server.Host());
    int calls = 0;
    ConvertCurrencyResponseDTO answer;
    // Sent unencoded, the ampersand would end the from field at "E" and start a new field "R"; the
    // server must read back the whole "E&R".
    Network()->ConvertCurrencyRequest("E&R", 2.5f, [&](const ConvertCurrencyResponseDTO& r) {
        ++calls;
        answer = r;
    });
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }).Done);
    EXPECT_TRUE(answer.success);
    EXPECT_FLOAT_EQ(answer.result, 2.75f);
    EXPECT_EQ(query, "E&R|USD|2.5") << "the currency code cannot add fields of its own";
    EXPECT_TRUE(Log::WasCaptured("ConvertCurrencyRequest URI: " + server.Host() +
                                 "/convert?from=E%26R&to=USD&amount=2.5"));
}

TEST_F(NetworkControllerTest, IsConnectedFollowsTheBackendAndOfflineForcesItOff) {
    LoopbackHttpServer server;
    server.Answer("/health", 200, "{}");
    Online(server.Host());
    // The test sends no request itself; stepping frames is enough for the controller to find the
    // backend.
    EXPECT_TRUE(FramesUntil([&] { return Network()->IsConnected; }).Done);
    EXPECT_TRUE(ControllerManager::Instance->UserController->IsHaveConnection());
}

TEST_F(NetworkControllerTest, OfflineStaysOfflineAndRequestsFailAtOnce) {
    LoopbackHttpServer server;
    server.Answer("/health", 200, "{}");
    server.Answer("/updateEpisode", 200, R"({"success":true,"result":"ok"})");
    // The second argument forces offline mode, although the server is running and has good answers
    // ready.
    Online(server.Host(), true);
    int calls = 0;
    UpdateEpisodeResponseDTO answer;
    Network()->UpdateEpisodeRequest(1, false, true, [&](const UpdateEpisodeResponseDTO& r) {
        ++calls;
        answer = r;
    });
    Frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer.success);
    EXPECT_FALSE(Network()->IsConnected);
    // No request arrived at all, not even for /health, so the empty record was made without using
    // the network.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(NetworkControllerTest, ReportsNameTheInstallButNeverItsSecret) {
    LoopbackHttpServer server;
    server.Answer("/updateEpisode", 200, R"({"success":true,"result":"recorded"})");
    server.Answer("/analytics", 200, R"({"accepted":1})");
    server.Answer("/verifyInAppPurchase", 200, R"({"Code":200,"Content":"verified"})");
    server.Answer("/config", 200, "{}");
    Online(server.Host());
    std::optional<CloudIdentity> identity = CloudIdentity::Load(KeyValueStore::Instance());
    ASSERT_TRUE(identity) << "the identity is made at start";
    auto* analytics =
        dynamic_cast<LocalAnalyticsService*>(ControllerManager::Instance->AnalyticsController->Service());
    ASSERT_NE(analytics, nullptr);
    analytics->Settings().BatchSeconds = 0.5f;
    StartAnalytics();
    int calls = 0;
    Network()->UpdateEpisodeRequest(2, false, true, [&](const UpdateEpisodeResponseDTO&) { ++calls; });
    Network()->VerifyIAPRequest("starter", "t-1", "receipt", [&](const VerifyIAPResponseDTO&) { ++calls; });
    ControllerManager::Instance->AnalyticsController->SendRunStartEvent(2, 1);
    ASSERT_TRUE(FramesUntil([&] { return calls == 2 && !server.RequestsTo("/analytics").empty(); }).Done);
    for (const char* path : {"/updateEpisode", "/analytics"}) {
        auto requests = server.RequestsTo(path);
        ASSERT_FALSE(requests.empty()) << path;
        for (const RecordedRequest& r : requests) {
            auto named = r.Headers.equal_range(InstallHeader::NAME);
            ASSERT_EQ(std::distance(named.first, named.second), 1) << path;
            EXPECT_EQ(named.first->second, identity->InstallId()) << path;
            EXPECT_TRUE(InstallHeader::IsWellFormed(named.first->second));
        }
    }
    // The purchase check is not a report; and no request but cloud save's own (whose bodies prove the
    // install by its secret) shows the secret anywhere.
    EXPECT_EQ(server.RequestsTo("/verifyInAppPurchase").at(0).Headers.count(InstallHeader::NAME), 0u);
    for (const RecordedRequest& r : server.Requests()) {
        if (r.Path.rfind("/cloud/", 0) == 0) continue;
        EXPECT_EQ(r.Body.find(identity->Secret()), std::string::npos) << r.Path;
        EXPECT_EQ(r.Path.find(identity->Secret()), std::string::npos) << r.Path;
        for (const auto& [name, value] : r.Headers)
            EXPECT_EQ(value.find(identity->Secret()), std::string::npos) << name;
    }
}

TEST_F(NetworkControllerTest, AnInstallPastItsLimitIsAFailureLikeAnyOther) {
    LoopbackHttpServer server;
    std::atomic<int> analyticsTries{0};
    server.On("/analytics", [&](const httplib::Request&, httplib::Response& res) {
        // Past the limit at first: the batch is kept and tried again, then taken once.
        if (++analyticsTries <= 1) {
            res.status = 429;
            res.set_header("Retry-After", "1");
            res.set_content(R"({"error":"too many analytics batches from this install: try again in 1 s"})",
                            "application/json");
            return;
        }
        res.status = 200;
        res.set_content(R"({"accepted":1})", "application/json");
    });
    server.Answer(
        "/updateEpisode", 429,
        R"({"success":false,"result":"too many episode reports from this install: try again in 30 s"})");
    server.Answer("/config", 200, "{}");
    Online(server.Host());
    auto* analytics =
        dynamic_cast<LocalAnalyticsService*>(ControllerManager::Instance->AnalyticsController->Service());
    ASSERT_NE(analytics, nullptr);
    analytics->Settings().BatchSeconds = 0.5f;
    analytics->Settings().RetrySeconds = 0.5f;
    StartAnalytics();
    int calls = 0;
    UpdateEpisodeResponseDTO answer;
    answer.success = true;
    Network()->UpdateEpisodeRequest(2, true, true, [&](const UpdateEpisodeResponseDTO& r) {
        ++calls;
        answer = r;
    });
    ControllerManager::Instance->AnalyticsController->SendRunStartEvent(2, 1);
    ASSERT_TRUE(FramesUntil([&] { return calls > 0; }).Done);
    Settle();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer.success) << "a refused report completes with an empty record";
    EXPECT_TRUE(answer.result.empty());
    ASSERT_TRUE(
        FramesUntil([&] { return analytics->BatchesSent() > 0 && analytics->WaitingForBackend() == 0; }, 10.0)
            .Done);
    EXPECT_GE(analyticsTries.load(), 2);
    EXPECT_GE(analytics->BatchesSent(), 1);
}
