#pragma once
// Holds the profile and the backend requests for the backend functions the game may call; the
// start-up sequence initialises it and it has no behaviour of its own yet.

#include "platform/core/Component.h"

class NetworkController;
class UserController;

class FunctionsController : public Component {
public:
    FunctionsController(UserController& user, NetworkController& network) : User(&user), Network(&network) {}

    void Init();
    bool IsInitialised() const { return _initialised; }

    UserController* User = nullptr;
    NetworkController* Network = nullptr;

private:
    bool _initialised = false;
};
