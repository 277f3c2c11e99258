/*
 * Declares a recorder for attribution calls whose lists and counter can be read back through
 * accessors, while the journal receives the same calls as text.
 */
#pragma once
// The attribution stand-in: no screen, every call goes to the service journal and is kept for
// tests.

#include <memory>
#include <vector>

#include "platform/services/AttributionService.h"

class ServiceJournal;

class LocalAttributionService : public AttributionService {
public:
    // Without a journal the calls are still kept in memory.
    explicit LocalAttributionService(std::shared_ptr<ServiceJournal> journal = nullptr)
        : _journal(std::move(journal)) {}

    void Start(const std::string& appToken, Environment environment, LogLevel logLevel,
               bool allowSuppress) override;
    bool IsStarted() const override { return _started; }
    void TrackEvent(const AttributionEvent& event) override;
    void TrackAdRevenue(const AttributionAdRevenue& revenue) override;

    // Returns a reference to the live list: a later TrackEvent can invalidate iterators and
    // element references taken from it.
    const std::vector<AttributionEvent>& Events() const { return _events; }
    const std::vector<AttributionAdRevenue>& AdRevenues() const { return _adRevenues; }
    int StartCount() const { return _startCount; }

private:
    std::shared_ptr<ServiceJournal> _journal;
    std::vector<AttributionEvent> _events;
    std::vector<AttributionAdRevenue> _adRevenues;
    bool _started = false;
    int _startCount = 0;
};
