#include "live/EventJoinPopup.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/CurrencyIcons.h"
#include "economy/EventData.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "live/EventArt.h"
#include "live/EventEntry.h"
#include "live/EventProgressUI.h"
#include "live/EventRewardUI.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "services/AudioController.h"

namespace {
constexpr float PANEL_WIDTH = 940.0f;
constexpr float PANEL_HEIGHT = 1360.0f;
}  // namespace

Prefab EventJoinPopup::Template(UserController& user, const GameResources& resources,
                                SceneLoadingController& loader, AdvertisementController& ads) {
    return PopupTemplate<EventJoinPopup>("EventJoinPopup", user, resources, loader, ads);
}

const EventData* EventJoinPopup::Record(EventTypeEnum type) const {
    return _resources.GetEventData(type);
}

// The offer's callbacks capture this popup, so the offer is cancelled before the popup goes. It is
// null if Init never ran.
void EventJoinPopup::OnDestroy() {
    if (_offer) _offer->Cancel();
}

// The type is stored first because the other Init reads it to choose the advert kind and to fill
// the widgets.
void EventJoinPopup::Init(Action onComplete, EventTypeEnum eventType) {
    EventType = eventType;
    Init(std::move(onComplete));
}

void EventJoinPopup::Init(Action onComplete) {
    WriteCrashLog("EventJoinPopup Opened");
    _callback = std::move(onComplete);
    // Tickets come from a rewarded video only: no interstitial stands in here.
    _offer = std::make_unique<RewardedVideoOffer>(_ads, EventEntry::AdvertTypeOf(EventType), false);
    _offer->ListenForLoads(
        [this] {
            if (!_offer->IsShowing()) UpdateUI();
        },
        false);
    Build();
    UpdateUI();
}

void EventJoinPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("events.join.title"),
                                           {PANEL_WIDTH, PANEL_HEIGHT}, &close);
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    Transform* inside = &panel->GetTransform();

    TitleText =
        UiFactory::CreateLabel("TitleText", inside, "", 72, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    TitleText->GetRectTransform()->SetFixed(RectTransform::Top, {800, 130}, {0, -140});
    UiFactory::FitLine(TitleText);
    Image = UiFactory::CreatePanel("Image", inside, UiPalette::PANEL_LIGHT, 48.0f);
    Image->GetRectTransform()->SetFixed(RectTransform::Top, {340, 340}, {0, -280});

    TierLeftButton = UiFactory::CreateButton("TierLeftButton", inside, "<", ButtonStyle::Grey, {110, 110});
    UiFactory::RectOf(TierLeftButton)->SetFixed(RectTransform::Top, {110, 110}, {-250, -660});
    TierLeftButton->Interactable = false;
    TierRightButton = UiFactory::CreateButton("TierRightButton", inside, ">", ButtonStyle::Grey, {110, 110});
    UiFactory::RectOf(TierRightButton)->SetFixed(RectTransform::Top, {110, 110}, {250, -660});
    TierRightButton->Interactable = false;
    TierText = UiFactory::CreateLabel("TierText", inside, "", 66, UiPalette::GOLD, TextAlignH::Center, true);
    TierText->GetRectTransform()->SetFixed(RectTransform::Top, {360, 110}, {0, -660});
    TierText->BestFit = true;

    ProgressText = UiFactory::CreateLabel("ProgressText", inside, "", 52, UiPalette::TEXT_WHITE,
                                          TextAlignH::Center, true);
    ProgressText->GetRectTransform()->SetFixed(RectTransform::Top, {800, 70}, {0, -790});
    RectTransform* strip = UiFactory::CreateRect("EventProgressLayout", inside);
    strip->SetFixed(RectTransform::Top, {780, 44}, {0, -870});
    auto* layout = strip->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 12;
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    layout->ChildControlHeight = true;
    layout->ChildForceExpandHeight = true;
    EventProgressLayoutTransform = &strip->GetTransform();

    RewardsButton = UiFactory::CreateButton("RewardsButton", inside, Texts::Get("events.join.rewards"),
                                            ButtonStyle::Blue, {420, 110});
    UiFactory::RectOf(RewardsButton)->SetFixed(RectTransform::Top, {420, 110}, {0, -925});
    RewardsButton->OnClick.Subscribe([this] { OnRewardsButtonClicked(); }).Release();

    Text* feeLabel = UiFactory::CreateLabel("EntryFeeLabel", inside, Texts::Get("events.join.entry"), 44,
                                            UiPalette::TEXT_MUTED, TextAlignH::Right, true);
    feeLabel->GetRectTransform()->SetFixed(RectTransform::Bottom, {250, 84}, {-155, 220});
    UiFactory::FitLine(feeLabel);
    EntryFeeText =
        UiFactory::CreateLabel("EntryFeeText", inside, "", 56, UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    EntryFeeText->GetRectTransform()->SetFixed(RectTransform::Bottom, {260, 84}, {100, 220});
    UiFactory::FitLine(EntryFeeText);
    EntryFeeText->SpriteIcon = CurrencyIcon(Currency::Ticket);

    const Vector2 size{560, 160};
    EnterButton = UiFactory::CreateButton("EnterButton", inside, Texts::Get("events.join.enter"),
                                          ButtonStyle::Green, size);
    UiFactory::RectOf(EnterButton)->SetFixed(RectTransform::Bottom, size, {0, 60});
    EnterButton->OnClick.Subscribe([this] { OnEnterButtonClicked(); }).Release();
    RewardedButton = UiFactory::CreateButton("RewardedButton", inside, "", ButtonStyle::Gold, size);
    UiFactory::RectOf(RewardedButton)->SetFixed(RectTransform::Bottom, size, {0, 60});
    Text* watch = UiFactory::ButtonLabel(RewardedButton);
    watch->SetText(
        Texts::Format("events.join.watch_ad", {{"tickets", std::to_string(EventEntry::TICKETS_PER_ADVERT)}}));
    watch->SpriteIcon = CurrencyIcon(Currency::Ticket);
    RewardedButton->OnClick.Subscribe([this] { OnEnterButtonClicked(); }).Release();
    LoadingButton = UiFactory::CreateButton("LoadingButton", inside, Texts::Get("events.join.loading_ad"),
                                            ButtonStyle::Grey, size);
    UiFactory::RectOf(LoadingButton)->SetFixed(RectTransform::Bottom, size, {0, 60});
    LoadingButton->Interactable = false;

    // The rewards panel covers the popup's content while it is open.
    ::Image* rewards = UiFactory::CreatePanel("RewardsPanel", inside, UiPalette::PANEL, 40.0f);
    RewardsRectTransform = rewards->GetRectTransform();
    RewardsRectTransform->SetStretch(0, 0, 0, 0);
    Transform* r = &rewards->GetTransform();
    RewardsTitleText =
        UiFactory::CreateLabel("RewardsTitleText", r, "", 68, UiPalette::GOLD, TextAlignH::Center, true);
    RewardsTitleText->GetRectTransform()->SetFixed(RectTransform::Top, {760, 100}, {0, -60});
    Text* subtitle = UiFactory::CreateLabel("RewardsSubtitle", r, Texts::Get("events.join.first_clear"), 40,
                                            UiPalette::TEXT_MUTED, TextAlignH::Center);
    subtitle->GetRectTransform()->SetFixed(RectTransform::Top, {800, 60}, {0, -150});
    RewardsText =
        UiFactory::CreateLabel("RewardsText", r, "", 48, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    RewardsText->GetRectTransform()->SetFixed(RectTransform::Top, {600, 70}, {0, -210});
    RectTransform* list = UiFactory::CreateRect("RewardLayout", r);
    list->SetStretch(40, 40, 300, 200);
    auto* rows = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    rows->Spacing = 10;
    rows->ChildControlWidth = true;
    rows->ChildForceExpandWidth = true;
    rows->ChildControlHeight = false;
    rows->ChildForceExpandHeight = false;
    RewardLayoutTransform = &list->GetTransform();
    Button* back = UiFactory::CreateButton("CloseRewardsButton", r, Texts::Get("popup.back"),
                                           ButtonStyle::Blue, {360, 130});
    UiFactory::RectOf(back)->SetFixed(RectTransform::Bottom, {360, 130}, {0, 50});
    back->OnClick.Subscribe([this] { OnCloseRewardsButtonClicked(); }).Release();
    rewards->GetGameObject()->SetActive(false);
}

void EventJoinPopup::UpdateUI() {
    RewardsRectTransform->GetGameObject()->SetActive(false);
    UserController* user = Profile();
    const EventData* data = Record(EventType);
    if (!user || !data) return;
    _hasTicket = user->GetTicket() > 0;
    _isAdvertLoaded = _offer && _offer->IsRewardedVideoLoaded();
    EventArt::Paint(Image, *data);
    TitleText->SetText(CatalogueTexts::Title(*data));
    TitleText->SetColor(data->Color);
    RewardsTitleText->SetText(CatalogueTexts::Title(*data));

    _currentTier = EventEntry::Tier(*user, EventType);
    _hasFreeJoin = EventEntry::HasFreeJoin(*user, EventType);
    const int best = EventEntry::BestLevel(*user, EventType);
    TierText->SetText(Texts::Format("events.tier", {{"tier", std::to_string(_currentTier)}}));
    ProgressText->SetText(std::to_string(best) + "/" + std::to_string(data->MaxLevel));
    EntryFeeText->SetText(EventEntry::EntryFeeText(*user, EventType));

    const bool canEnter = _hasTicket || _hasFreeJoin;
    EnterButton->GetGameObject()->SetActive(canEnter);
    RewardedButton->GetGameObject()->SetActive(!canEnter && _isAdvertLoaded);
    LoadingButton->GetGameObject()->SetActive(!canEnter && !_isAdvertLoaded);
    EnterButton->Interactable = !_isEntering;

    for (EventProgressUI* dot : _dots) GameObject::Destroy(dot->GetGameObject());
    _dots.clear();
    for (int i = 1; i <= data->MaxLevel; ++i) {
        RectTransform* rect =
            UiFactory::CreateRect("EventProgressUI" + std::to_string(i), EventProgressLayoutTransform);
        auto* dot = rect->GetGameObject()->AddComponent<EventProgressUI>();
        dot->Build();
        dot->SetColor(i <= best ? data->Color : EventProgressUI::PENDING_COLOR);
        _dots.push_back(dot);
    }
}

void EventJoinPopup::OnEnterButtonClicked() {
    UserController* user = Profile();
    if (!user || _isEntering || (_offer && _offer->IsShowing())) return;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (EventEntry::Enter(*user, EventType) == EventEntry::Way::None) {
        // Neither a free join nor a ticket: an advert pays two tickets, once it has played out.
        if (!_offer || !_offer->IsRewardedVideoLoaded()) return;
        _isRewarded = false;
        _offer->Show([this](bool rewarded) {
            _isRewarded = rewarded;
            if (!_isRewarded) {
                UpdateUI();
                return;
            }
            _isRewarded = false;
            if (UserController* profile = Profile())
                profile->SetTicket(profile->GetTicket() + EventEntry::TICKETS_PER_ADVERT);
            UpdateUI();
        });
        return;
    }
    _isEntering = true;
    EnterButton->Interactable = false;
    _loader.OpenScene(SceneNames::Gameplay, SceneTransition::Black);
    Close();
}

void EventJoinPopup::OnRewardsButtonClicked() {
    UserController* user = Profile();
    const EventData* data = Record(EventType);
    if (!user || !data) return;
    const int best = EventEntry::BestLevel(*user, EventType);
    // The rows are made once, for the tier and best level at the first opening, and kept. Later
    // openings refresh only the count, so calling this repeatedly adds no duplicate rows.
    if (!_isRewardsCreated) {
        const int tier = EventEntry::Tier(*user, EventType);
        for (int n = 1; n <= data->MaxLevel; ++n) {
            RectTransform* rect =
                UiFactory::CreateRect("EventRewardUI" + std::to_string(n), RewardLayoutTransform);
            rect->SizeDelta = {0, 74};
            auto* row = rect->GetGameObject()->AddComponent<EventRewardUI>();
            row->Build();
            row->SetData(n, tier);
            // First clears count up to the best level: with a best of 4, rows 1 to 4 are marked
            // completed.
            row->SetCompleted(best >= n);
            _rows.push_back(row);
        }
        _isRewardsCreated = true;
    }
    RewardsText->SetText(std::to_string(best) + "/" + std::to_string(data->MaxLevel));
    GameObject* panel = RewardsRectTransform->GetGameObject();
    // UpdateUI can hide the panel in the middle of a pulse, so its scale may still be off from the
    // last time.
    panel->GetTransform().SetLocalScale(Vector3::One());
    panel->SetActive(true);
    // The old pulse is stopped before its handle is replaced, or two tweens could drive the same
    // scale. Two yoyo loops of 0.12 seconds grow the panel to 1.02 and bring it back in 0.24.
    _pulse.Kill();
    _pulse =
        Tweens::Scale(panel->GetTransform(), 1.02f, 0.12f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo);
}

void EventJoinPopup::OnCloseRewardsButtonClicked() {
    // The pulse is stopped before the scale is restored; a running one would overwrite it.
    _pulse.Kill();
    GameObject* panel = RewardsRectTransform->GetGameObject();
    panel->GetTransform().SetLocalScale(Vector3::One());
    panel->SetActive(false);
}

void EventJoinPopup::OnCloseButtonClicked() {
    // The reward arrives through this popup's offer, which OnDestroy cancels, so the popup stays
    // until the advert is over.
    if (_offer && _offer->IsShowing()) return;
    Close();
}

void EventJoinPopup::Close() {
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}
