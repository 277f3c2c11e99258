/*
 * Runs a ReachabilityNotifier against a loopback HTTP server and checks both its state and the
 * changes it reports. Watch records the changes, while Step updates the notifier, polls the shared
 * client and advances the engine by one frame. PumpUntil repeats such a step until its condition
 * holds.
 */
#include "HttpTestSupport.h"
#include "TestSupport.h"
#include "platform/net/CurlHttpClient.h"
#include "platform/net/ReachabilityNotifier.h"

class ReachabilityTest : public EngineTest {
protected:
    // Lives in the fixture so that it outlasts a notifier destroyed while its request is still
    // running.
    CurlHttpClient Client;
    std::vector<bool> Changes;

    Subscription Watch(ReachabilityNotifier& notifier) {
        return notifier.Changed.Subscribe([this](bool online) { Changes.push_back(online); });
    }
    /// Frames of engine time with the client polled, as the network controller does.
    void Step(ReachabilityNotifier& notifier) {
        notifier.Update();
        Client.Poll();
        Engine::Frame(FRAME_SECONDS);
    }
};

TEST_F(ReachabilityTest, OnlineWhenTheBackendAnswersOfflineWhenItGoes) {
    // Held by pointer so that the server can be taken down in mid-test.
    auto server = std::make_unique<LoopbackHttpServer>();
    server->Answer("/health", 404, "");  // any answer counts
    const std::string host = server->Host();
    ReachabilityNotifier notifier(Client, {host + "/health", 1.0f, 500, false});
    auto sub = Watch(notifier);
    notifier.Start();
    EXPECT_FALSE(notifier.IsReachable());
    auto pump = PumpUntil([&] { Step(notifier); }, [&] { return notifier.IsReachable(); });
    ASSERT_TRUE(pump.Done);
    // One entry only: starting out unreachable is the initial state and is not reported as a
    // change.
    EXPECT_EQ(Changes, std::vector<bool>{true});

    server.reset();  // the backend goes down; the next probe (a second later) finds out
    pump = PumpUntil([&] { Step(notifier); }, [&] { return !notifier.IsReachable(); });
    ASSERT_TRUE(pump.Done);
    EXPECT_EQ(Changes, (std::vector<bool>{true, false}));
}

TEST_F(ReachabilityTest, NoBackendOrForcedOfflineNeverProbes) {
    LoopbackHttpServer server;
    server.Answer("/health", 200, "{}");
    ReachabilityNotifier forced(Client, {server.Host() + "/health", 1.0f, 500, true});
    ReachabilityNotifier none(Client, {"", 1.0f, 500, false});
    forced.Start();
    none.Start();
    // Both notifiers share Client, so the polling inside Step would send out a request from either
    // one.
    for (int i = 0; i < 200; ++i) {
        Step(forced);
        none.Update();
    }
    EXPECT_FALSE(forced.IsReachable());
    EXPECT_FALSE(none.IsReachable());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(ReachabilityTest, AnAnswerAfterStopOrDestructionIsIgnored) {
    LoopbackHttpServer server;
    server.Answer("/health", 200, "{}");
    {
        ReachabilityNotifier notifier(Client, {server.Host() + "/health", 1.0f, 500, false});
        auto sub = Watch(notifier);
        notifier.Start();
    }  // the probe is still on its way
    // The notifier is gone, so the client is polled directly. Changes is meaningful only after the
    // request has finished, hence the wait for InFlight to reach 0.
    auto pump = PumpUntil([&] { Client.Poll(); }, [&] { return Client.InFlight() == 0; });
    EXPECT_TRUE(pump.Done);
    EXPECT_TRUE(Changes.empty());
}
