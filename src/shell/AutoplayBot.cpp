#include "shell/AutoplayBot.h"

#include "battle/FirstBattleTutorial.h"
#include "battle/GameController.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/UnlockUnitUI.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/CardPurchase.h"
#include "economy/EventData.h"
#include "economy/GameResources.h"
#include "economy/PotionPurchase.h"
#include "economy/UserController.h"
#include "economy/WorkshopPurchase.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "live/DailyTaskUI.h"
#include "live/EventCalendar.h"
#include "live/EventEntry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiDriver.h"
#include "services/PurchaseController.h"
#include "shell/CardPageUI.h"
#include "shell/MenuSceneController.h"
#include "shell/PotionUnitUpgradeUI.h"
#include "shell/TabElementUI.h"
#include "shell/WorkshopUnlockGroupUI.h"
#include "shell/WorkshopUpgradeElementUI.h"

namespace {
// Down means the press is still to be injected, Up that the release is. The point is kept for
// both, so they land on the same spot.
enum class TapPhase { None, Down, Up };
TapPhase g_phase = TapPhase::None;
Vector2 g_point;
}  // namespace

// There is room for one tap only: another call before the release would overwrite the point and
// start again with a press. Update avoids this by returning while a phase is pending.
void AutoplayBot::Tap(Vector2 windowPoint) {
    g_point = windowPoint;
    g_phase = TapPhase::Down;
}

// Each call injects at most one half of the tap, so the press and the release come from separate
// calls.
void AutoplayBot::BeforeFrame() {
    if (g_phase == TapPhase::Down) {
        Input::InjectPointerDown(g_point);
        g_phase = TapPhase::Up;
    } else if (g_phase == TapPhase::Up) {
        Input::InjectPointerUp(g_point);
        g_phase = TapPhase::None;
    }
}

void AutoplayBot::Awake() {
    _bought = PurchaseController::PurchaseSuccessful.Subscribe([this](const std::string& productId) {
        // A success counts only for the wanted product and only while its tap is awaiting an
        // answer, so other purchases do not end the attempt.
        if (_buyStep == BuyStep::Tapped && productId == BuyProduct) _buyStep = BuyStep::Done;
    });
    // The failure event carries no product, so any failure during the wait ends the attempt.
    _buyFailed = PurchaseController::PurchaseFailed.Subscribe([this] {
        if (_buyStep == BuyStep::Tapped) _buyStep = BuyStep::Done;
    });
}

void AutoplayBot::OnDestroy() {
    _bought.Reset();
    _buyFailed.Reset();
}

bool AutoplayBot::ShopInMenu() {
    if (BuyProduct.empty() || _buyStep == BuyStep::Done) return false;
    PurchaseController* purchases = _context.PurchaseController;
    if (!purchases) return false;
    if (_buyStep == BuyStep::Tapped) {
        // The store answers in its own time; a player gives up after half a minute.
        if (Time::TimeSinceStart() - _buyTappedAt > 30.0) _buyStep = BuyStep::Done;
        return _buyStep != BuyStep::Done;
    }
    if (!purchases->IsInitialized()) return true;  // the prices are not in yet: look at the menu a while
    GameObject* page = UiDriver::FindByName("StorePage");
    if (!UiDriver::IsShown(page)) {
        if (GameObject* tab = UiDriver::FindByName("Tab0")) Tap(UiDriver::WindowCenter(tab));
        return true;
    }
    GameObject* buy = UiDriver::FindByName("BuyButton_" + BuyProduct, page);
    if (!buy) {
        _buyStep = BuyStep::Done;
        return false;
    }
    if (!UiDriver::IsHittable(buy)) {
        if (_buyStep == BuyStep::Idle) {
            if (GameObject* scroll = UiDriver::FindByName("ScrollGemButton", page))
                Tap(UiDriver::WindowCenter(scroll));
            _buyStep = BuyStep::Scrolled;
        } else {
            _buyStep = BuyStep::Done;  // out of reach
        }
        return true;
    }
    Tap(UiDriver::WindowCenter(buy));
    _buyStep = BuyStep::Tapped;
    _buyTappedAt = Time::TimeSinceStart();
    return true;
}

void AutoplayBot::Update() {
    if (g_phase != TapPhase::None) return;
    Scene* scene = SceneManager::ActiveScene();
    if (!scene) return;
    if (scene != _scene) {
        _scene = scene;
        _sceneSeenAt = Time::TimeSinceStart();
        _nextMenuTap = 0.0;
        _popup = nullptr;
        _shopStage = 0;
        _workshopTaps = 0;
        _eventTried = false;
    }
    if (_context.SceneLoadingController->IsTransitioning()) return;
    if (Time::TimeSinceStart() - _sceneSeenAt < ThinkSeconds) return;
    if (_context.PopupController->IsPopupActive()) {
        AnswerPopup(_context.PopupController->ActivePopup());
        return;
    }
    _popup = nullptr;

    if (scene->Name() == SceneNames::Gameplay) {
        PlayBattle();
        return;
    }
    if (scene->Name() == SceneNames::Menu) PlayMenu();
}

void AutoplayBot::AnswerUnlockPopup(UnlockUnitPopup* unlock) {
    // The bot watches the roulette, reads the cards, then takes the first card it can pay for, or
    // closes the popup when it can pay for none.
    if (unlock->IsHiding() || !unlock->IsAnimationSkipped()) {
        // A negative time means the cards cannot be read yet; the reading time starts on the first
        // turn after the animation has ended.
        _cardsSeenAt = -1.0;
        return;
    }
    if (_cardsSeenAt < 0) _cardsSeenAt = Time::TimeSinceStart();
    if (Time::TimeSinceStart() - _cardsSeenAt < ThinkSeconds) return;
    if (Time::TimeSinceStart() < _nextBattleTap) return;
    // This timer is shared with PlayBattle, so a tap on a card also delays the next battle tap.
    _nextBattleTap = Time::TimeSinceStart() + BattleTapSeconds;
    for (UnlockUnitUI* card : unlock->Cards()) {
        GameObject* button = card->Button ? card->Button->GetGameObject() : nullptr;
        if (button && UiDriver::IsInteractable(button)) {
            Tap(UiDriver::WindowCenter(button));
            return;
        }
    }
    if (GameObject* close = UiDriver::FindByName("CloseButton", unlock->GetGameObject()))
        Tap(UiDriver::WindowCenter(close));
}

void AutoplayBot::AnswerPopup(Popup* popup) {
    if (auto* unlock = dynamic_cast<UnlockUnitPopup*>(popup)) {
        AnswerUnlockPopup(unlock);
        return;
    }
    // A player reads a popup before answering it, and answers each one once.
    if (!popup || popup->IsHiding()) return;
    const double now = Time::TimeSinceStart();
    if (popup != _popup) {
        _popup = popup;
        _popupSeenAt = now;
        _popupAnswered = false;
    }
    if (_popupAnswered || now - _popupSeenAt < ThinkSeconds) return;
    GameObject* root = popup->GetGameObject();
    const std::string& kind = root->Name;
    // The end of a run: double the reward when an advert is ready, else go home.
    std::vector<const char*> choices;
    if (kind == "EndGamePopup")
        choices = {"RewardedButton", "HomeButton"};
    else if (kind == "ResumePopup")
        choices = {"ResumeButton"};
    else if (kind == "RateUsPopup")
        choices = {"LaterButton"};
    else if (kind == "EventJoinPopup")
        choices = {"EnterButton", "CloseButton"};
    else if (kind == "CreativeUnitSelectPopup" || kind == "CreativeUnitsSelectPopup")
        choices = {"StartButton"};  // a recording starts with the picked army
    else
        choices = {"ClaimButton", "CloseButton"};
    for (const char* name : choices) {
        GameObject* button = UiDriver::FindByName(name, root);
        if (button && UiDriver::IsInteractable(button)) {
            Tap(UiDriver::WindowCenter(button));
            // A watched advert may leave the popup open (closed early): look again a little later.
            _popupSeenAt = now;
            _popupAnswered = kind != "EndGamePopup";
            return;
        }
    }
}

void AutoplayBot::PlayMenu() {
    const double now = Time::TimeSinceStart();
    if (now < _nextMenuTap) return;
    // Set before anything is decided, so every menu turn costs one thinking pause, whether or not
    // it taps.
    _nextMenuTap = now + ThinkSeconds;
    if (ShopInMenu()) return;
    // A tab tutorial holds the play button until the pointed tab has been visited.
    if (GameObject* bar = UiDriver::FindByName("TabBar")) {
        for (auto* tab : bar->GetComponentsInChildren<TabElementUI>()) {
            if (tab->IsTutorialEnabled() && UiDriver::IsInteractable(tab->GetGameObject())) {
                Tap(UiDriver::WindowCenter(tab->GetGameObject()));
                return;
            }
        }
    }
    if (Shop()) return;
    if (JoinEvent()) return;
    GameObject* play = UiDriver::FindByName("PlayButton");
    if (play && UiDriver::IsInteractable(play)) {
        Tap(UiDriver::WindowCenter(play));
        // A billion seconds is in effect never; the scene change in Update sets the timer back to
        // 0 for the next visit.
        _nextMenuTap = now + 1e9;  // once per visit
        return;
    }
    // Shopping may have left another page open that hides the play button. This goes back to the
    // battle tab, and a later turn presses play.
    if (GameObject* battle = UiDriver::FindByName("Tab2"); battle && !UiDriver::IsShown(play))
        Tap(UiDriver::WindowCenter(battle));
}

namespace {
/// Something in the workshop the crowns pay: a level of an unlocked upgrade or a tab's next group.
bool CanShopWorkshop(const MenuContext& context) {
    auto* menu = MenuSceneController::Instance;
    if (!context.UserController || !context.GameResources || !menu || !menu->EconomyController) return false;
    WorkshopPurchase shop(*context.UserController, *menu->EconomyController, *context.GameResources);
    for (const WorkshopUpgradeData* upgrade : shop.GetUnlockedUpgrades())
        if (shop.CanBuy(*upgrade)) return true;
    for (WorkshopCategory c :
         {WorkshopCategory::Attack, WorkshopCategory::Defense, WorkshopCategory::Utility})
        if (const WorkshopUpgradeGroupData* group = shop.GetNextGroup(c); group && shop.CanUnlock(*group))
            return true;
    return false;
}
/// A potion upgrade the potions pay.
bool CanShopPotions(const MenuContext& context) {
    if (!context.UserController || !context.GameResources) return false;
    PotionPurchase potions(*context.UserController, *context.GameResources);
    for (int tab = 0; tab < context.GameResources->TotalUnit(); ++tab)
        for (const PotionUnitUpgradeData* upgrade : potions.GetChain(tab))
            if (potions.CanBuy(*upgrade)) return true;
    return false;
}
/// A tab a player can open: shown, tappable and not behind its lock.
bool IsTabUsable(const GameObject* tab) {
    if (!tab || !UiDriver::IsInteractable(tab)) return false;
    const TabElementUI* element = tab->GetComponent<TabElementUI>();
    return !element || !element->IsLocked();
}
}  // namespace

// True means the page is already showing. False means that at most a tap on its tab was queued, so
// the caller must stop this turn and ask again on a later one.
bool AutoplayBot::ShowTab(const char* tabName, const char* pageName) {
    GameObject* page = UiDriver::FindByName(pageName);
    if (page && UiDriver::IsShown(page)) return true;
    GameObject* tab = UiDriver::FindByName(tabName);
    if (tab && UiDriver::IsInteractable(tab)) Tap(UiDriver::WindowCenter(tab));
    return false;
}

bool AutoplayBot::Shop() {
    // Between runs a player spends what the last runs brought: the workshop, a card, a potion
    // upgrade, each through its page as a player taps it.
    enum Stage { Workshop, Cards, Potions, Done };
    while (_shopStage != Done) {
        if (_shopStage == Workshop) {
            GameObject* tab = UiDriver::FindByName("Tab3");
            if (!IsTabUsable(tab) || _workshopTaps >= WORKSHOP_TAPS || !CanShopWorkshop(_context)) {
                ++_shopStage;
                continue;
            }
            if (!ShowTab("Tab3", "WorkshopPage")) return true;
            GameObject* page = UiDriver::FindByName("WorkshopPage");
            for (auto* element : page->GetComponentsInChildren<WorkshopUpgradeElementUI>()) {
                GameObject* button = element->Button ? element->Button->GetGameObject() : nullptr;
                if (element->IsButtonEnabled() && button && UiDriver::IsInteractable(button)) {
                    Tap(UiDriver::WindowCenter(button));
                    ++_workshopTaps;
                    return true;
                }
            }
            for (auto* offer : page->GetComponentsInChildren<WorkshopUnlockGroupUI>()) {
                GameObject* button = offer->Button ? offer->Button->GetGameObject() : nullptr;
                if (offer->IsButtonEnabled() && button && UiDriver::IsInteractable(button)) {
                    Tap(UiDriver::WindowCenter(button));
                    ++_workshopTaps;
                    return true;
                }
            }
            ++_shopStage;
        } else if (_shopStage == Cards) {
            GameObject* tab = UiDriver::FindByName("Tab1");
            const bool canDraw = CardPurchase(*_context.UserController, *_context.GameResources).CanDraw();
            if (!IsTabUsable(tab) || !canDraw) {
                ++_shopStage;
                continue;
            }
            if (!ShowTab("Tab1", "CardsPage")) return true;
            GameObject* draw = UiDriver::FindByName("NewCardButton");
            ++_shopStage;
            if (draw && UiDriver::IsInteractable(draw)) {
                Tap(UiDriver::WindowCenter(draw));
                return true;
            }
        } else if (_shopStage == Potions) {
            GameObject* tab = UiDriver::FindByName("Tab4");
            if (!IsTabUsable(tab) || !CanShopPotions(_context)) {
                ++_shopStage;
                continue;
            }
            if (!ShowTab("Tab4", "EventsPage")) return true;
            if (!ShowTab("PotionsTab", "PotionsPage")) return true;
            ++_shopStage;
            GameObject* page = UiDriver::FindByName("PotionsPage");
            for (auto* element : page->GetComponentsInChildren<PotionUnitUpgradeUI>()) {
                GameObject* button = element->Button ? element->Button->GetGameObject() : nullptr;
                if (element->IsAffordable() && button && UiDriver::IsInteractable(button)) {
                    Tap(UiDriver::WindowCenter(button));
                    return true;
                }
            }
        }
    }
    return false;
}

bool AutoplayBot::JoinEvent() {
    // A player who may enter an event today for free or with a ticket does so before a default run.
    if (_eventTried) return false;
    GameObject* tab = UiDriver::FindByName("Tab4");
    const TabElementUI* element = tab ? tab->GetComponent<TabElementUI>() : nullptr;
    if (!tab || !UiDriver::IsInteractable(tab) || (element && element->IsLocked())) {
        _eventTried = true;
        return false;
    }
    const EventCalendar calendar;
    const char* button = nullptr;
    for (EventTypeEnum type : {EventTypeEnum::Boss, EventTypeEnum::Dungeon}) {
        const EventData* data = _context.GameResources->GetEventData(type);
        if (data && calendar.IsActiveToday(*data) && EventEntry::CanEnter(*_context.UserController, type)) {
            button = type == EventTypeEnum::Boss ? "BossEventButton" : "DungeonEventButton";
            break;
        }
    }
    if (!button) {
        _eventTried = true;
        return false;
    }
    if (!ShowTab("Tab4", "EventsPage")) return true;
    if (!ShowTab("EventsTab", "EventsContent")) return true;
    _eventTried = true;
    GameObject* join = UiDriver::FindByName(button);
    if (!join || !UiDriver::IsInteractable(join)) return false;
    Tap(UiDriver::WindowCenter(join));
    return true;
}

void AutoplayBot::PlayBattle() {
    // A player glances at the panel now and then, opens the unlock popup when a new kind is
    // affordable (saving for it once it is within reach), and otherwise buys the first upgrade it can
    // afford among the rows in view; with nothing affordable in view it scrolls the army list on.
    const GameController* game = _battle ? _battle->GameController : nullptr;
    WorldController* world = game ? game->WorldController : nullptr;
    if (BattleGold > 0.0 && world && _goldGivenIn != _scene && game->CurrentState() == GameState::Playing) {
        _goldGivenIn = _scene;
        world->SetGold(world->Gold + BigAmount(BattleGold));
    }
    if (Time::TimeSinceStart() < _nextBattleTap) return;
    _nextBattleTap = Time::TimeSinceStart() + BattleTapSeconds;
    // A speed advert is worth watching whenever one is ready.
    if (GameObject* speed = UiDriver::FindByName("LoadedParent"); speed && UiDriver::IsHittable(speed)) {
        Tap(UiDriver::WindowCenter(speed));
        return;
    }
    // A finished daily task is claimed at once.
    if (GameObject* canvas = SceneManager::ActiveScene()->Find("GameplayCanvas")) {
        for (auto* daily : canvas->GetComponentsInChildren<DailyTaskUI>()) {
            if (daily->IsShown() && daily->IsClaimable() && daily->Button &&
                UiDriver::IsInteractable(daily->Button->GetGameObject())) {
                Tap(UiDriver::WindowCenter(daily->Button->GetGameObject()));
                return;
            }
        }
    }
    GameObject* list = UiDriver::FindByName("UnitList");
    auto* scroll = list ? list->GetComponent<ScrollRect>() : nullptr;
    // A new player does what the first battle's lesson points at.
    const FirstBattleTutorial* lesson =
        game ? game->GetGameObject()->GetComponent<FirstBattleTutorial>() : nullptr;
    if (const Button* pointed = lesson ? lesson->Target() : nullptr;
        pointed && UiDriver::IsInteractable(pointed->GetGameObject())) {
        if (UiDriver::IsHittable(pointed->GetGameObject()))
            Tap(UiDriver::WindowCenter(pointed->GetGameObject()));
        else if (scroll)
            scroll->SetVerticalNormalizedPosition(0.0f);
        return;
    }
    if (GameObject* unlock = UiDriver::FindByName("UnlockNewUnitButton");
        unlock && UiDriver::IsInteractable(unlock)) {
        if (UiDriver::IsHittable(unlock)) {
            Tap(UiDriver::WindowCenter(unlock));
        } else if (scroll) {
            scroll->SetVerticalNormalizedPosition(0.0f);  // a swipe down to the end of the list
        }
        return;
    }
    // Once the next kind is within reach, upgrades may only spend what goes beyond half its price;
    // most of the way there, they wait until the kind is bought.
    BigAmount reserve;
    if (world && !world->GetLockedUnitIds().empty()) {
        const BigAmount kindCost = world->GetNewUnitCost();
        if (world->Gold >= kindCost * BigAmount(SAVE_ALL_SHARE))
            reserve = kindCost;
        else if (world->Gold * BigAmount(SAVING_REACH) >= kindCost)
            reserve = kindCost * BigAmount(0.5);
    }
    bool affordableOutOfView = false;
    Scene* scene = SceneManager::ActiveScene();
    GameObject* canvas = scene ? scene->Find("GameplayCanvas") : nullptr;
    if (!canvas) return;
    for (auto* button : canvas->GetComponentsInChildren<UpgradeButtonUI>()) {
        if (!UiDriver::IsInteractable(button->GetGameObject())) continue;
        if (world && world->Gold - world->GetUpgradeCost(button->UnitId(), button->UpgradeType) < reserve)
            continue;
        if (!UiDriver::IsHittable(button->GetGameObject())) {
            affordableOutOfView = true;
            continue;
        }
        Tap(UiDriver::WindowCenter(button->GetGameObject()));
        return;
    }
    if (affordableOutOfView && scroll) {
        _scrollStep = (_scrollStep + 1) % 3;
        scroll->SetVerticalNormalizedPosition(1.0f - 0.5f * static_cast<float>(_scrollStep));
    }
}
