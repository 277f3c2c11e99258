#pragma once
// The social stand-in: initialising takes a moment and can be set to fail; activations and app
// events go to the service journal and are kept for tests. Nobody ever logs in.

#include <memory>

#include "platform/services/DelayedCalls.h"
#include "platform/services/SocialService.h"

class ServiceJournal;

struct LocalSocialSettings {
    float InitSeconds = 0.3f;
    bool InitSucceeds = true;
};

class LocalSocialService : public SocialService {
public:
    explicit LocalSocialService(LocalSocialSettings settings = {},
                                std::shared_ptr<ServiceJournal> journal = nullptr)
        : _settings(settings), _journal(std::move(journal)) {}

    bool IsInitialized() const override { return _initialized; }
    void Init(std::function<void(bool ok)> done) override;
    void ActivateApp() override;
    void LogAppEvent(const std::string& name, std::optional<double> valueToSum,
                     const std::vector<AnalyticsParameter>& parameters) override;
    bool IsLoggedIn() const override { return false; }
    void Poll() override { _calls.Poll(); }

    struct AppEvent {
        std::string Name;
        std::optional<double> ValueToSum;
        std::vector<AnalyticsParameter> Parameters;
    };
    const std::vector<AppEvent>& AppEvents() const { return _events; }
    int Activations() const { return _activations; }
    int InitCalls() const { return _initCalls; }
    LocalSocialSettings& Settings() { return _settings; }

private:
    LocalSocialSettings _settings;
    std::shared_ptr<ServiceJournal> _journal;
    DelayedCalls _calls;
    std::vector<AppEvent> _events;
    bool _initialized = false;
    int _activations = 0;
    int _initCalls = 0;
};
