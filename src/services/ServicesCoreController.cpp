/*
 * Starts the core once and polls it on each update; without a service it does nothing and reports
 * not initialised.
 */
#include "services/ServicesCoreController.h"

#include "platform/log/Log.h"
#include "platform/services/GamingServicesCore.h"

bool ServicesCoreController::IsServicesCoreInitialized() const {
    return _service && _service->IsInitialized();
}

// The service and environment must be set before this runs.
void ServicesCoreController::Start() {
    if (!_service) return;
    _service->Initialize(environment, [](bool ok, const std::string& error) {
        // A failure is ignored: purchases keep waiting for the core.
        if (!ok) Log::Warning("Gaming services failed to initialise: " + error);
    });
}

void ServicesCoreController::Update() {
    if (_service) _service->Poll();
}
