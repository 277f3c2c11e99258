#include "battle/OfferPopup.h"
#include "platform/text/Texts.h"

#include "battle/GameController.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/WorldController.h"
#include "economy/ConfigController.h"
#include "economy/CurrencyIcons.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/random/Random.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AnalyticsController.h"
#include "services/RewardedVideoOffer.h"

const char* OfferTypeName(OfferType type) {
    return type == OfferType::Gem ? "Gem" : "Cash";
}

Prefab OfferPopup::Template(BattleContextPtr context) {
    return {"OfferPopup", [context](Transform* parent) {
                auto* object = GameObject::Create("OfferPopup", parent);
                object->AddComponent<OfferPopup>(context);
                return object;
            }};
}

OfferPopup::OfferPopup(BattleContextPtr context) : _context(std::move(context)) {}
OfferPopup::~OfferPopup() = default;

void OfferPopup::Init(Action onComplete) {
    WriteCrashLog("OfferPopup Opened");
    _callback = std::move(onComplete);
    Build();
    _offerType = Random::Value() > CASH_CHANCE_THRESHOLD ? OfferType::Cash : OfferType::Gem;
    if (_context->UserController->GetHighestEpisode() == 1) _offerType = OfferType::Cash;
    if (_offerType == OfferType::Cash) {
        BigAmount cash;
        if (const LevelController* levels = _context->LevelController)
            if (Level* level = levels->CurrentLevel()) cash = level->CalculatedCash;
        const float multiplier = _context->ConfigController->RewardedOfferMultiplier;
        _offerCash = cash * BigAmount(static_cast<double>(multiplier));
    }
    _offer = std::make_unique<RewardedVideoOffer>(
        *_context->AdvertisementController,
        _offerType == OfferType::Gem ? RewardedType::OfferGem : RewardedType::OfferCash, true);
    _offer->ListenForLoads([this] { UpdateButtons(); }, true);
    UpdateView();
}

void OfferPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("offer.title"), {900, 900}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    Text* line =
        UiFactory::CreateLabel("OfferLine", inside, Texts::Get("offer.line"), 44, UiPalette::TEXT_MUTED);
    line->GetRectTransform()->SetFixed(RectTransform::Top, {840, 110}, {0, -150});
    line->BestFit = true;

    auto reward = [&](const char* name, IconKind icon, Text** text) {
        auto* parent = GameObject::Create(name, inside);
        parent->AddComponent<RectTransform>()->SetFixed(RectTransform::Center, {800, 300}, {0, 30});
        UiFactory::CreateIcon("Icon", &parent->GetTransform(), icon, 170)
            ->GetRectTransform()
            ->SetFixed(RectTransform::Top, {170, 170}, {0, 0});
        *text = UiFactory::CreateLabel(std::string(name) == "GemParent" ? "GemText" : "CashText",
                                       &parent->GetTransform(), "", 80, UiPalette::GOLD, TextAlignH::Center,
                                       true);
        (*text)->GetRectTransform()->SetFixed(RectTransform::Bottom, {800, 130}, {0, -10});
        (*text)->SpriteIcon = icon;
        UiFactory::FitAmount(*text);
        parent->SetActive(false);
        return parent;
    };
    GemParent = reward("GemParent", CurrencyIcon(Currency::Gem), &GemText);
    CashParent = reward("CashParent", CurrencyIcon(Currency::Gold), &CashText);

    Button* loading = UiFactory::CreateButton("LoadingButton", inside, Texts::Get("offer.loading"),
                                              ButtonStyle::Grey, {460, 150});
    UiFactory::RectOf(loading)->SetFixed(RectTransform::Bottom, {460, 150}, {0, 80});
    loading->Interactable = false;
    LoadingButton = loading->GetGameObject();
    Button* loaded = UiFactory::CreateButton("LoadedButton", inside, Texts::Get("offer.watch"),
                                             ButtonStyle::Green, {460, 150});
    UiFactory::RectOf(loaded)->SetFixed(RectTransform::Bottom, {460, 150}, {0, 80});
    loaded->OnClick.Subscribe([this] { OnButtonClicked(); }).Release();
    LoadedButton = loaded->GetGameObject();
}

void OfferPopup::UpdateView() {
    if (GemParent) GemParent->SetActive(_offerType == OfferType::Gem);
    if (CashParent) CashParent->SetActive(_offerType == OfferType::Cash);
    if (GemText) GemText->SetText("<sprite=0> " + std::to_string(_offerGem));
    if (CashText) CashText->SetText("$ " + Methods::Notate(_offerCash, 2));
    UpdateButtons();
}

void OfferPopup::UpdateButtons() {
    const bool loaded = _offer && _offer->CanShow();
    if (LoadedButton) LoadedButton->SetActive(loaded);
    if (LoadingButton) LoadingButton->SetActive(!loaded);
}

void OfferPopup::OnButtonClicked() {
    if (!_offer || _offer->IsShowing() || _closing || !_offer->CanShow()) return;
    _isInterstitial = !_offer->IsRewardedVideoLoaded();
    if (auto* analytics = _context->AnalyticsController.Get())
        analytics->SendOfferPopupResponseEvent(OfferTypeName(_offerType), true);
    _responseSent = true;
    _offer->Show([this](bool rewarded) {
        _isAdRewarded = rewarded;
        if (rewarded) Grant();
        _closing = true;
        _context->PopupController->CloseActivePopup(true, _callback);
    });
}

void OfferPopup::Grant() {
    if (_offerType == OfferType::Cash) {
        if (WorldController* world = _context->WorldController) world->SetGold(world->Gold + _offerCash);
        return;
    }
    UserController* user = _context->UserController;
    user->SetGem(user->GetGem() + _offerGem);
}

void OfferPopup::OnCloseButtonClicked() {
    if (_closing || (_offer && _offer->IsShowing())) return;
    _closing = true;
    _context->PopupController->CloseActivePopup(true, _callback);
}

void OfferPopup::OnHide() {
    if (_isAdRewarded) return;
    // Turned down, or the video did not play out.
    Log::Info(std::string("Offer type: ") + OfferTypeName(_offerType) + " rejected");
    if (auto* analytics = _context->AnalyticsController.Get())
        analytics->SendOfferPopupResponseEvent(OfferTypeName(_offerType), false);
}

// Both callbacks given to the offer capture `this`, so the offer is cancelled when the popup goes
// away.
void OfferPopup::OnDestroy() {
    if (_offer) _offer->Cancel();
}
