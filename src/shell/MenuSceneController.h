#pragma once
// The menu scene's own controller: it gives the menu pages their economy controller, starts the
// workshop, card and events pages, builds the menu again after a change of language, and handles
// the menu's development keys.

#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "shell/MenuContext.h"

class CardPageUI;
class EconomyController;
class EventsPageUI;
class StorePageUI;
class WorkshopPageUI;

class MenuSceneController : public Component {
public:
    explicit MenuSceneController(const MenuContext& context) : _context(context) {}

    static inline MenuSceneController* Instance = nullptr;
    /// Set once the menu scene has come up in this app run.
    static inline bool IsGameStarted = false;
    /// What the development key C adds (crowns and gems), and the potions of the potions page's key P.
    static constexpr int DEVELOPER_CROWNS = 300000000;
    static constexpr int DEVELOPER_GEMS = 10000;
    static constexpr int DEVELOPER_POTIONS = 10000000;
    /// Set by the command line: the first menu of the app run adds the development keys' crowns, gems
    /// and potions once, for trying the menu's shops without a keyboard.
    static inline bool GrantDeveloperCurrencyOnStart = false;

    ::EconomyController* EconomyController = nullptr;
    ::WorkshopPageUI* WorkshopPageUI = nullptr;
    ::StorePageUI* StorePageUI = nullptr;
    ::CardPageUI* CardPageUI = nullptr;
    ::EventsPageUI* EventsPageUI = nullptr;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    /// Adds the development crowns and gems (and with `withPotions` the potions).
    void GrantDeveloperCurrency(bool withPotions);

private:
    MenuContext _context;
    UserController* _userController = nullptr;
    Subscription _languageChanged;
};
