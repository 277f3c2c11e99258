// The live-operations reads go to the replica when one is set, and to the primary while it is not
// reachable. A second database stands in for the replica: what the page shows tells which one it read.

#include <gtest/gtest.h>

#include "ServerTestSupport.h"

using namespace servertest;
using Json = nlohmann::json;

TEST(ReplicaPostgresTest, TheLiveOperationsReadsComeFromTheReplicaAndFallBackToThePrimary) {
    VELMORA_REQUIRE_BACKEND(Backend::Postgres);
    PostgresDatabaseOfItsOwn primary, replica;
    TempDir dir;
    ServerSettings settings = TestSettings(dir.Path);
    // The "replica" holds one purchase the primary never saw.
    settings.Database = replica.Url;
    {
        TestServer seed(settings);
        const std::string id = "GPA.replica.1";
        ASSERT_EQ(Json::parse(
                      seed.Post("/verifyInAppPurchase", VerifyBody(id, SignedReceipt(id, "velmora.epicpack")))
                          ->body)["Code"],
                  200);
        httplib::Headers op{{"Authorization", "Bearer operator-secret"}};
        ASSERT_EQ(seed.Client()
                      .Put("/rates", op, R"({"base":"USD","rates":{"USD":1,"EUR":0.5}})", "application/json")
                      ->status,
                  200);
    }
    settings.Database = primary.Url;
    settings.ReplicaDatabase = replica.Url;
    {
        TestServer server(settings);
        ASSERT_EQ(server.Post("/updateEpisode", EpisodeBody("1", true, true))->status, 200);
        const Json figures = Json::parse(server.Get("/api/liveops")->body);
        ASSERT_EQ(figures["products"].size(), 1u);
        EXPECT_EQ(figures["products"][0]["productId"], "velmora.epicpack");
        EXPECT_TRUE(figures["episodes"].empty())
            << "the report went to the primary, the page read the replica";
    }
    // A replica that cannot be reached: the primary answers the page.
    settings.ReplicaDatabase = "postgresql://velmora@127.0.0.1:1/none?connect_timeout=1";
    {
        TestServer server(settings);
        const Json figures = Json::parse(server.Get("/api/liveops")->body);
        EXPECT_TRUE(figures["products"].empty());
        EXPECT_EQ(figures["episodes"].size(), 1u);
    }
    // The primary gone: writes are refused with a 503; the page (the count of cloud saves among its
    // figures), conversions and the health probe are answered with the replica.
    settings.Database = "postgresql://velmora@127.0.0.1:1/none?connect_timeout=1";
    settings.ReplicaDatabase = replica.Url;
    TestServer server(settings);
    EXPECT_EQ(server.Post("/updateEpisode", EpisodeBody("1", true, true))->status, 503);
    httplib::Result page = server.Get("/api/liveops");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200) << page->body;
    const Json figures = Json::parse(page->body);
    ASSERT_EQ(figures["products"].size(), 1u);
    EXPECT_EQ(figures["savedInstalls"], 0);
    EXPECT_EQ(server.Get("/")->status, 200);
    httplib::Result converted = server.Get("/convert?from=EUR&to=USD&amount=10");
    ASSERT_TRUE(converted);
    EXPECT_EQ(converted->status, 200);
    EXPECT_EQ(Json::parse(converted->body)["result"], 20.0);
    httplib::Result health = server.Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(Json::parse(health->body)["status"], "degraded");
}
