#pragma once
// The gaming-services stand-in: initialising takes a moment and can be set to fail or never to
// answer; its calls go to the service journal.

#include <memory>

#include "platform/services/DelayedCalls.h"
#include "platform/services/GamingServicesCore.h"

class ServiceJournal;

struct LocalGamingServicesSettings {
    /// Seconds until initialisation answers; negative: it never answers.
    float InitSeconds = 0.4f;
    bool InitSucceeds = true;
};

class LocalGamingServicesCore : public GamingServicesCore {
public:
    explicit LocalGamingServicesCore(LocalGamingServicesSettings settings = {},
                                     std::shared_ptr<ServiceJournal> journal = nullptr)
        : _settings(settings), _journal(std::move(journal)) {}

    void Initialize(const std::string& environment,
                    std::function<void(bool ok, const std::string& error)> done) override;
    bool IsInitialized() const override { return _initialized; }
    void Poll() override { _calls.Poll(); }

    const std::string& Environment() const { return _environment; }

private:
    LocalGamingServicesSettings _settings;
    std::shared_ptr<ServiceJournal> _journal;
    DelayedCalls _calls;
    std::string _environment;
    bool _initialized = false;
};
