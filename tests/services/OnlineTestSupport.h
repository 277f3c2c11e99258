#pragma once
// Fixture for the online services: the real registry with its stand-ins, pointed at a loopback
// backend of the test's own when it wants one, with short request time limits.

#include <string>

#include "GameTestSupport.h"
#include "HttpTestSupport.h"
#include "economy/ConfigController.h"
#include "economy/UserController.h"
#include "platform/net/HttpClient.h"
#include "platform/services/ServiceJournal.h"
#include "services/NetworkController.h"

class OnlineTest : public GameTest {
protected:
    /// The registry with `backend` as its backend host ("" for none); the profile is loaded.
    ControllerManager* Online(const std::string& backend = "", bool offline = false) {
        GameServiceOptions options;
        options.BackendUrl = backend;
        options.Offline = offline;
        auto* registry = Registry(options);
        registry->UserController->InitUser();
        registry->ConfigController->SetRequestTimeouts(2, 2);
        return registry;
    }
    /// Starts the analytics service and lets its dependency check answer (it is then available).
    void StartAnalytics() {
        ControllerManager::Instance->AnalyticsController->Init();
        Seconds(0.7f);
        ASSERT_TRUE(ControllerManager::Instance->AnalyticsController->IsAvailable());
    }
    NetworkController* Network() const { return ControllerManager::Instance->NetworkController; }
    ServiceJournal& Journal() const { return *ControllerManager::Instance->Journal; }
    /// Engine frames (which poll the HTTP client) until `done` holds or `limit` seconds of wall time pass.
    PumpResult FramesUntil(const std::function<bool()>& done, double limit = 5.0) {
        return PumpUntil([] { Engine::Frame(1.0f / 60.0f); }, done, limit);
    }
    /// Frames until no request is in flight (for at most 0.15 s: another service may be waiting out
    /// a silent backend), then a second of frames, so a second completion would have had its chance.
    void Settle() {
        HttpClient* client = Network()->Client();
        ASSERT_NE(client, nullptr);
        PumpUntil([] { Engine::Frame(1.0f / 60.0f); }, [client] { return client->InFlight() == 0; }, 0.15);
        Frames(60);
    }
};
