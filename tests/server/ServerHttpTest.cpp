// The backend over HTTP on a loopback port, against SQLite and PostgreSQL: the game's requests and
// their records, the operator's requests, and bad input answered with 400 and a reason, never a 5xx.

#include "ServerTestSupport.h"

using namespace servertest;

// Gives each test its own folder, backend and running server, so records from one test do not show
// up in the counts of another. Tests post through Server, decode answers with Body and read the
// stored result back through LiveOps.
class ServerHttpTest : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override {
        // Comes before the backend is touched, so nothing has been created when its requirement is
        // not met.
        VELMORA_REQUIRE_BACKEND(GetParam());
        Setup = std::make_unique<BackendSetup>(GetParam(), Dir.Path);
        // The server is built from the settings that BackendSetup prepared, so this order is
        // fixed.
        Server = std::make_unique<TestServer>(Setup->Settings);
    }
    // Stops the server while its backend and folder still exist.
    void TearDown() override { Server.reset(); }

    // Returns a null value when there was no response. Parsing runs without exceptions, so a
    // broken body is reported as a failed check and the test goes on.
    Json Body(const httplib::Result& r) {
        EXPECT_TRUE(r);
        if (!r) return Json();
        Json j = Json::parse(r->body, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << r->body;
        return j;
    }
    Json LiveOps() { return Body(Server->Get("/api/liveops")); }

    // Members are destroyed in reverse order, so the folder goes last, after the server and the
    // backend that use it.
    TempDir Dir;
    std::unique_ptr<BackendSetup> Setup;
    std::unique_ptr<TestServer> Server;
};

TEST_P(ServerHttpTest, APurchaseVerifiesOnceAndTheSameBodyAgainIsRefused) {
    const std::string body = VerifyBody("GPA.100", SignedReceipt("GPA.100", "velmora.starterpack"));
    auto first = Server->Post("/verifyInAppPurchase", body);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(Body(first), Json({{"Code", 200}, {"Content", "verified velmora.starterpack"}}));

    auto again = Server->Post("/verifyInAppPurchase", body);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
    Json refused = Body(again);
    EXPECT_EQ(refused["Code"], 409);
    EXPECT_NE(refused["Content"].get<std::string>().find("already verified"), std::string::npos);

    Json products = LiveOps()["products"];
    ASSERT_EQ(products.size(), 1u);
    EXPECT_EQ(products[0]["purchases"], 1);
    // Counted at the $1.99 the store showed the player.
    EXPECT_EQ(products[0]["revenueCents"], 199);
}

TEST_P(ServerHttpTest, RefusedReceiptsAnswerTheirCodeAndRecordNothing) {
    const std::string payload = PurchaseText("GPA.7", "velmora.gem1");
    std::string changed = payload;
    // Changed after signing: the case below pairs this text with the signature of the unchanged
    // payload.
    changed[changed.find("token-1")] = 'T';
    // Properly signed, so it passes the receipt check and is refused for the product, with 404.
    const std::string unknown = PurchaseText("GPA.8", "velmora.gem99");
    struct Case {
        const char* Name;
        std::string TransactionId, Receipt;
        int Code;
    } cases[] = {
        {"one byte changed", "GPA.7", Receipt("GPA.7", changed, StoreKey::Shared().Sign(payload)), 403},
        {"another key", "GPA.7", SignedReceipt("GPA.7", "velmora.gem1", StoreKey::Other()), 403},
        {"receipt not JSON", "GPA.7", "<xml/>", 400},
        {"unknown product", "GPA.8", Receipt("GPA.8", unknown, StoreKey::Shared().Sign(unknown)), 404},
        {"order of another transaction", "GPA.9", SignedReceipt("GPA.7", "velmora.gem1"), 422},
    };
    for (const Case& c : cases) {
        auto r = Server->Post("/verifyInAppPurchase", VerifyBody(c.TransactionId, c.Receipt));
        ASSERT_TRUE(r) << c.Name;
        EXPECT_EQ(r->status, 200) << c.Name;
        EXPECT_EQ(Body(r)["Code"], c.Code) << c.Name << ": " << r->body;
    }
    EXPECT_TRUE(LiveOps()["products"].empty());
    // The genuine receipt of the same transaction still verifies afterwards.
    EXPECT_EQ(Body(Server->Post("/verifyInAppPurchase",
                                VerifyBody("GPA.7", SignedReceipt("GPA.7", "velmora.gem1"))))["Code"],
              200);
}

TEST_P(ServerHttpTest, EpisodeReportsAreRecordedAndFeedTheRates) {
    auto r = Server->Post("/updateEpisode", EpisodeBody("3", true, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    Json answer = Body(r);
    EXPECT_EQ(answer["success"], true);
    EXPECT_TRUE(answer["result"].is_string());
    // With the first report, version 1 now has three reports of which two are completed, 2/3. Two
    // of them are first attempts and one of those is completed, 0.5.
    Server->Post("/updateEpisode", EpisodeBody("3", false, true));
    Server->Post("/updateEpisode", EpisodeBody("3", true, false));
    Server->Post("/updateEpisode", EpisodeBody("3", true, true, "2"));
    Server->Post("/updateEpisode", EpisodeBody("10", false, true, "2"));

    Json episodes = LiveOps()["episodes"];
    // The indexing below relies on there being two episodes, so a wrong count stops the test here.
    ASSERT_EQ(episodes.size(), 2u);
    EXPECT_EQ(episodes[0]["episodeId"], "3");  // numeric order: 3 before 10
    Json v1 = episodes[0]["versions"][0];
    EXPECT_EQ(v1["configVersion"], "1");
    EXPECT_EQ(v1["reports"], 3);
    EXPECT_DOUBLE_EQ(v1["completionRate"].get<double>(), 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(v1["firstAttemptCompletionRate"].get<double>(), 0.5);
    // One completed report on version 2 gives 1.0, counted apart from version 1. Episode 10 has
    // one failed report and gives 0.0.
    EXPECT_DOUBLE_EQ(episodes[0]["versions"][1]["completionRate"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(episodes[1]["versions"][0]["completionRate"].get<double>(), 0.0);
}

TEST_P(ServerHttpTest, ConvertUsesTheOperatorsRatesAndRefusesUnknownCurrencies) {
    // Before any rates are loaded the answer is still a well-formed record, with success false and
    // a result of 0.
    EXPECT_EQ(Body(Server->Get("/convert?from=EUR&to=USD&amount=3")),
              Json({{"success", false}, {"result", 0.0}}));
    const std::string rates = R"({"base":"USD","rates":{"EUR":0.8,"JPY":150}})";
    // Sent without the operator's header, so the rates must stay unloaded.
    auto refused = Server->Client().Put("/rates", rates, "application/json");
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 401);
    httplib::Headers auth = {{"Authorization", "Bearer operator-secret"}};
    auto loaded = Server->Client().Put("/rates", auth, rates, "application/json");
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->status, 200) << loaded->body;

    Json eur = Body(Server->Get("/convert?from=EUR&to=USD&amount=3"));
    EXPECT_EQ(eur["success"], true);
    // Rates are units per one USD, so 3 EUR is 3 / 0.8 = 3.75 USD.
    EXPECT_NEAR(eur["result"].get<double>(), 3.75, 1e-9);
    // Neither currency is the base, so the sum goes through USD: 2 / 0.8 * 150 = 375. The
    // lower-case code is accepted too.
    EXPECT_NEAR(Body(Server->Get("/convert?from=eur&to=JPY&amount=2"))["result"].get<double>(), 375.0, 1e-9);
    // XYZ has the form of a currency code but no rate, which is a normal answer with success
    // false. A code of the wrong length, as in the list below, is a 400.
    auto unknown = Server->Get("/convert?from=XYZ&to=USD&amount=3");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 200);
    EXPECT_EQ(Body(unknown)["success"], false);

    // A missing amount, one that is not a number, an infinite one and a four-letter currency.
    for (const char* bad : {"/convert?from=EUR&to=USD", "/convert?from=EUR&to=USD&amount=abc",
                            "/convert?from=EUR&to=USD&amount=inf", "/convert?from=EURO&to=USD&amount=1"}) {
        auto r = Server->Get(bad);
        ASSERT_TRUE(r) << bad;
        EXPECT_EQ(r->status, 400) << bad;
        EXPECT_EQ(Body(r)["success"], false) << bad;
    }
}

TEST_P(ServerHttpTest, RemoteConfigurationIsPublishedByTheOperatorAndFetchedByTheGame) {
    // Nothing has been published yet, so there is no configuration to hand out.
    auto none = Server->Get("/config");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->status, 404);

    const std::string config =
        R"({"values":{"EPISODE_LEVELS":"30","PRICE_GROWTH":1.2345678,"ONBOARDING":true}})";
    // The last token is the right one without its final letter, so a comparison that stopped at
    // the shorter length would let it in.
    for (const char* token : {"", "wrong", "operator-secre"}) {
        auto r = Server->Post("/config", config, token);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 401) << token;
    }
    auto published = Server->Post("/config", config, "operator-secret");
    ASSERT_TRUE(published);
    EXPECT_EQ(Body(published), Json({{"version", "2"}}));

    Json fetched = Body(Server->Get("/config"));
    EXPECT_EQ(fetched["version"], "2");
    // Values come back as text whatever type was published: the number keeps all its digits and
    // the boolean becomes "true". The server adds RC_VERSION_KEY, which holds the version.
    EXPECT_EQ(fetched["values"]["EPISODE_LEVELS"], "30");
    EXPECT_EQ(fetched["values"]["PRICE_GROWTH"], "1.2345678");
    EXPECT_EQ(fetched["values"]["ONBOARDING"], "true");
    EXPECT_EQ(fetched["values"]["RC_VERSION_KEY"], "2");

    // Publishing makes the new version active at once, with no separate activation.
    Server->Post("/config", R"({"values":{"EPISODE_LEVELS":"25"}})", "operator-secret");
    EXPECT_EQ(Body(Server->Get("/config"))["values"]["EPISODE_LEVELS"], "25");
    // Activation goes back to a stored version without creating another, so the list below still
    // holds two.
    auto back = Server->Post("/config/activate", R"({"version":"2"})", "operator-secret");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->status, 200);
    EXPECT_EQ(Body(Server->Get("/config"))["values"]["EPISODE_LEVELS"], "30");
    EXPECT_EQ(Server->Post("/config/activate", R"({"version":"9"})", "operator-secret")->status, 404);
    EXPECT_EQ(Body(Server->Get("/api/configs"))["configs"].size(), 2u);
    EXPECT_EQ(LiveOps()["activeConfigVersion"], "2");
}

TEST_P(ServerHttpTest, AnalyticsBatchesAreStoredWithinTheirBounds) {
    const std::int64_t now = std::time(nullptr);
    // Two events now, one a day ago and one with no time at all, which is allowed.
    Json batch = Json::array({{{"name", "run_start"}, {"time", now}, {"params", {{"episode", 1}}}},
                              {{"name", "run_start"}, {"time", now}},
                              {{"name", "D1"}, {"time", now - 86400}},
                              {{"name", "playTime30secs"}}});
    auto r = Server->Post("/analytics", batch.dump());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(Body(r)["accepted"], 4);

    Json tooMany = Json::array();
    // The loop runs up to and including the limit, so the batch is one event too long.
    for (std::size_t i = 0; i <= Setup->Settings.MaxEventsPerBatch; ++i) tooMany.push_back({{"name", "x"}});
    auto big = Server->Post("/analytics", tooMany.dump());
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 400);
    // One bad event refuses the batch whole.
    auto mixed = Server->Post("/analytics", R"([{"name":"ok"},{"name":5}])");
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->status, 400);
    // Events are counted from 0, so event 1 is the second one, whose name is a number.
    EXPECT_NE(mixed->body.find("event 1"), std::string::npos);

    Json days = LiveOps()["eventsPerDay"];
    // Two days are needed before days.size() - 2 can be used, as the unsigned result would wrap
    // below zero.
    ASSERT_GE(days.size(), 2u);
    // Two run_start events and the one without a time, which counts as today. The first event of
    // the mixed batch would have made it 4 had it been stored.
    EXPECT_EQ(days.back()["total"], 3);
    EXPECT_EQ(days.back()["byName"]["run_start"], 2);
    EXPECT_EQ(days[days.size() - 2]["byName"]["D1"], 1);
}

TEST_P(ServerHttpTest, BadInputIsA400WithAReasonAndNeverA5xx) {
    // One byte over the limit.
    const std::string tooLarge(Setup->Settings.MaxBodyBytes + 1, 'x');
    struct Case {
        const char* Path;
        std::string Body;
        const char* Reason;
    } cases[] = {
        {"/verifyInAppPurchase", "not json", "not JSON"},
        {"/verifyInAppPurchase", "[]", "JSON object"},
        {"/verifyInAppPurchase", R"({"type":"google","transactionId":"T"})", "missing key receipt"},
        {"/verifyInAppPurchase", R"({"type":"google","transactionId":7,"receipt":"{}"})",
         "transactionId must be"},
        {"/verifyInAppPurchase", R"({"type":"google","transactionId":"","receipt":"{}"})",
         "transactionId is empty"},
        {"/verifyInAppPurchase", tooLarge, "too large"},
        {"/updateEpisode", "{\"episodeId\":", "not JSON"},
        {"/updateEpisode",
         R"({"episodeId":3,"isCompleted":true,"isPurchased":false,"isFirstAttempt":true,"remoteConfigVersion":"1"})",
         "episodeId must be a string"},
        {"/updateEpisode",
         R"({"episodeId":"3","isCompleted":"yes","isPurchased":false,"isFirstAttempt":true,"remoteConfigVersion":"1"})",
         "isCompleted must be a boolean"},
        {"/updateEpisode",
         R"({"episodeId":"3","isCompleted":true,"isPurchased":false,"isFirstAttempt":true})",
         "missing key remoteConfigVersion"},
        {"/updateEpisode", "\xff\xfe{}", "not JSON"},
        {"/updateEpisode", tooLarge, "too large"},
        {"/analytics", "{}", "array"},
        {"/analytics", R"([{"name":"x","time":"today"}])", "time"},
        {"/analytics", R"([{"name":"x","params":[1]}])", "params"},
        {"/analytics", tooLarge, "too large"},
    };
    for (const Case& c : cases) {
        auto r = Server->Post(c.Path, c.Body);
        ASSERT_TRUE(r) << c.Path << " " << c.Reason;
        // Here the request itself is malformed, so the HTTP status is 400, unlike a readable
        // request with a bad receipt, which gets 200 and a Code. A body over the size limit gets
        // 400 as well.
        EXPECT_EQ(r->status, 400) << c.Path << ": " << r->body;
        EXPECT_NE(r->body.find(c.Reason), std::string::npos) << c.Path << ": " << r->body;
    }
    // The records keep their shape in a refusal, so a game reading them finds its fields.
    Json verify = Body(Server->Post("/verifyInAppPurchase", "nope"));
    EXPECT_EQ(verify["Code"], 400);
    EXPECT_EQ(Body(Server->Post("/updateEpisode", "nope"))["success"], false);

    // A configuration value may be text, a number or a boolean, but not a list, and values itself
    // must be an object.
    auto unpublished = Server->Post("/config", R"({"values":{"A":[1]}})", "operator-secret");
    ASSERT_TRUE(unpublished);
    EXPECT_EQ(unpublished->status, 400);
    EXPECT_EQ(Server->Post("/config", R"({"values":"x"})", "operator-secret")->status, 400);
    // A negative rate is refused even with the operator's header.
    EXPECT_EQ(Server->Client()
                  .Put("/rates", {{"Authorization", "Bearer operator-secret"}},
                       R"({"base":"USD","rates":{"EUR":-1}})", "application/json")
                  ->status,
              400);
    // Nothing of it reached the store, and the server still answers.
    Json after = LiveOps();
    EXPECT_TRUE(after["episodes"].empty());
    EXPECT_TRUE(after["products"].empty());
    EXPECT_EQ(Server->Get("/health")->status, 200);
}

TEST_P(ServerHttpTest, BrowsersOnlyReachItFromAllowedOrigins) {
    // The origins are part of the settings a server is built from, so the running one is stopped
    // and a new one started with the changed list.
    Server.reset();
    Setup->Settings.AllowedOrigins = {"https://ops.velmora.example"};
    Server = std::make_unique<TestServer>(Setup->Settings);
    httplib::Client c = Server->Client();
    auto allowed = c.Get("/api/liveops", {{"Origin", "https://ops.velmora.example"}});
    ASSERT_TRUE(allowed);
    // The answer repeats the caller's own origin, not a wildcard.
    EXPECT_EQ(allowed->get_header_value("Access-Control-Allow-Origin"), "https://ops.velmora.example");
    auto other = c.Get("/api/liveops", {{"Origin", "https://evil.example"}});
    ASSERT_TRUE(other);
    // The request is still answered, but without this header a browser keeps the answer from the
    // page.
    EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
    auto preflight = c.Options("/config", {{"Origin", "https://ops.velmora.example"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    // A preflight from an origin that is not listed is turned down outright, before a browser
    // would send the real request.
    auto refused = c.Options("/config", {{"Origin", "https://evil.example"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);
}

TEST_P(ServerHttpTest, EveryRequestLeavesAnAccessLogLine) {
    Server->Get("/health");
    Server->Post("/updateEpisode", "nope");
    // Stopping the server first means its log is complete before the file is read.
    Server.reset();
    std::ifstream in(Setup->Settings.AccessLog);
    std::string line;
    std::vector<Json> lines;
    while (std::getline(in, line)) lines.push_back(Json::parse(line));
    // Two requests, two lines in the order they were sent, and the refused one is logged as well.
    // Each line is a JSON object of its own.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["path"], "/health");
    EXPECT_EQ(lines[1]["status"], 400);
    EXPECT_EQ(lines[1]["remote"], "127.0.0.1");
    EXPECT_TRUE(lines[1]["ms"].is_number());
}

// Runs every test above once on SQLite and once on PostgreSQL, so both stores must give the same
// answers. BackendName supplies the suffix of the test names.
INSTANTIATE_TEST_SUITE_P(Backends, ServerHttpTest, ::testing::Values(Backend::Sqlite, Backend::Postgres),
                         BackendName);
