#pragma once
// The gaming-services core that the store purchasing service needs: initialised once with an
// environment name. The answer arrives on the main thread during `Poll`.

#include <functional>
#include <string>

class GamingServicesCore {
public:
    virtual ~GamingServicesCore() = default;

    /// `done` answers once: true when the core is ready, false with a reason when it failed.
    virtual void Initialize(const std::string& environment,
                            std::function<void(bool ok, const std::string& error)> done) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Poll() = 0;
};
