#include "services/FunctionsController.h"

void FunctionsController::Init() {
    _initialised = true;
}
