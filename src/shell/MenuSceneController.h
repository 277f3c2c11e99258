#pragma once
// The menu scene's own controller: it gives the menu pages their economy controller, starts the
// workshop, card and events pages, and handles the menu's development keys.

#include "platform/core/Component.h"

class CardPageUI;
class EconomyController;
class EventsPageUI;
class StorePageUI;
class WorkshopPageUI;
class PWPopupController;
class UserController;

class MenuSceneController : public Component {
public:
    static inline MenuSceneController* Instance = nullptr;
    /// Set once the menu scene has come up in this app run.
    static inline bool IsGameStarted = false;

    ::EconomyController* EconomyController = nullptr;
    ::WorkshopPageUI* WorkshopPageUI = nullptr;
    ::StorePageUI* StorePageUI = nullptr;
    ::CardPageUI* CardPageUI = nullptr;
    ::EventsPageUI* EventsPageUI = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    UserController* _userController = nullptr;
    PWPopupController* _popupController = nullptr;
};
