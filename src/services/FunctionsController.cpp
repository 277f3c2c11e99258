/*
 * Takes the profile and network pointers from the registry, leaving them unchanged when there is
 * none.
 */
#include "services/FunctionsController.h"

#include "core/ControllerManager.h"

void FunctionsController::Init() {
    if (auto* registry = ControllerManager::Instance) {
        User = registry->UserController;
        Network = registry->NetworkController;
    }
    _initialised = true;
}
