#include "shell/AutoplayBot.h"

#include "battle/UpgradeButtonUI.h"
#include "core/ControllerManager.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiDriver.h"
#include "services/PurchaseController.h"
#include "shell/TabElementUI.h"

namespace {
enum class TapPhase { None, Down, Up };
TapPhase g_phase = TapPhase::None;
Vector2 g_point;
}  // namespace

void AutoplayBot::Tap(Vector2 windowPoint) {
    g_point = windowPoint;
    g_phase = TapPhase::Down;
}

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
        if (_buyStep == BuyStep::Tapped && productId == BuyProduct) _buyStep = BuyStep::Done;
    });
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
    auto* registry = ControllerManager::Instance;
    PurchaseController* purchases = registry ? registry->PurchaseController : nullptr;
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
    }
    auto* registry = ControllerManager::Instance;
    if (registry && registry->SceneLoadingController && registry->SceneLoadingController->IsTransitioning())
        return;
    if (Time::TimeSinceStart() - _sceneSeenAt < ThinkSeconds) return;
    if (registry && registry->PopupController && registry->PopupController->IsPopupActive()) {
        AnswerPopup(registry->PopupController->ActivePopup());
        return;
    }
    _popup = nullptr;

    if (scene->Name() == SceneNames::Gameplay) {
        PlayBattle();
        return;
    }
    if (scene->Name() == SceneNames::Menu) PlayMenu();
}

void AutoplayBot::AnswerPopup(Popup* popup) {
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
    GameObject* play = UiDriver::FindByName("PlayButton");
    if (play && UiDriver::IsInteractable(play)) {
        Tap(UiDriver::WindowCenter(play));
        _nextMenuTap = now + 1e9;  // once per visit
        return;
    }
    if (GameObject* battle = UiDriver::FindByName("Tab2"); battle && !UiDriver::IsShown(play))
        Tap(UiDriver::WindowCenter(battle));
}

void AutoplayBot::PlayBattle() {
    // A player glances at the panel now and then, buys a new kind when it is affordable, and
    // otherwise the first upgrade of the selected kind it can afford; with nothing affordable it looks
    // at the next kind.
    if (Time::TimeSinceStart() < _nextBattleTap) return;
    _nextBattleTap = Time::TimeSinceStart() + BattleTapSeconds;
    // A speed advert is worth watching whenever one is ready.
    if (GameObject* speed = UiDriver::FindByName("LoadedParent"); speed && UiDriver::IsHittable(speed)) {
        Tap(UiDriver::WindowCenter(speed));
        return;
    }
    if (GameObject* unlock = UiDriver::FindByName("UnlockNewUnitButton");
        unlock && UiDriver::IsInteractable(unlock)) {
        Tap(UiDriver::WindowCenter(unlock));
        return;
    }
    GameObject* cheapest = nullptr;
    Scene* scene = SceneManager::ActiveScene();
    for (auto* button : scene->Find("GameplayCanvas")->GetComponentsInChildren<UpgradeButtonUI>()) {
        if (!UiDriver::IsInteractable(button->GetGameObject())) continue;
        if (!cheapest) cheapest = button->GetGameObject();
    }
    if (cheapest) {
        Tap(UiDriver::WindowCenter(cheapest));
        return;
    }
    GameObject* tabs = UiDriver::FindByName("UnitTabs");
    if (!tabs || tabs->GetTransform().ChildCount() < 2) return;
    _tabIndex = (_tabIndex + 1) % tabs->GetTransform().ChildCount();
    Tap(UiDriver::WindowCenter(tabs->GetTransform().GetChild(_tabIndex)->GetGameObject()));
}
