#pragma once
// Starts the gaming-services core that the store purchasing service needs, on its first frame;
// the purchase controller waits until it reports initialised. A failed start is only logged.

#include <memory>
#include <string>

#include "platform/core/Component.h"

class GamingServicesCore;

class ServicesCoreController : public Component {
public:
    /// The environment the core starts in (a setting).
    std::string environment = "production";

    void SetService(std::shared_ptr<GamingServicesCore> service) { _service = std::move(service); }
    bool IsServicesCoreInitialized() const;

    void Start() override;
    void Update() override;

private:
    std::shared_ptr<GamingServicesCore> _service;
};
