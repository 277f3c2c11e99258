/*
 * Declares a recorder for game-analytics calls: progressions are kept in full, ad events as a
 * count, and the two setup calls as flags.
 */
#pragma once
// The game-analytics stand-in: no screen, every call goes to the service journal and is kept for
// tests.

#include <memory>
#include <vector>

#include "platform/services/GameAnalyticsService.h"

class ServiceJournal;

class LocalGameAnalyticsService : public GameAnalyticsService {
public:
    // The journal may be null; calls then change only the in-memory state.
    explicit LocalGameAnalyticsService(std::shared_ptr<ServiceJournal> journal = nullptr)
        : _journal(std::move(journal)) {}

    void Initialize() override;
    void ListenToAdImpressions() override;
    void ProgressionEvent(ProgressionStatus status, const std::string& progression1,
                          const std::string& progression2, const std::string& progression3) override;
    void AdEvent(AdAction action, AdType type, const std::string& sdkName,
                 const std::string& placement) override;

    // One recorded call, with the fields in the order ProgressionEvent fills them; reordering them
    // would break its brace initialisation.
    struct Progression {
        ProgressionStatus Status;
        std::string Progression1, Progression2, Progression3;
    };
    const std::vector<Progression>& Progressions() const { return _progressions; }
    // The two flags go up at their calls and are not lowered again by this class.
    bool IsInitialized() const { return _initialized; }
    bool IsListeningToAdImpressions() const { return _listening; }
    int AdEvents() const { return _adEvents; }

private:
    std::shared_ptr<ServiceJournal> _journal;
    std::vector<Progression> _progressions;
    bool _initialized = false;
    bool _listening = false;
    int _adEvents = 0;
};
