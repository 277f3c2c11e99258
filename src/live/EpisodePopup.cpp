#include "live/EpisodePopup.h"

#include "economy/CurrencyIcons.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "live/EpisodeArt.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

Prefab EpisodePopup::Template(UserController& user, const GameResources& resources) {
    return PopupTemplate<EpisodePopup>("EpisodePopup", user, resources);
}

void EpisodePopup::Init(Action onComplete, EconomyController* economy) {
    // Stored before the other Init runs, because that one already draws the multiplier. Opened
    // through the plain Init, the popup has no economy and shows a multiplier of 1.
    _economy = economy;
    Init(std::move(onComplete));
}

void EpisodePopup::Init(Action onComplete) {
    WriteCrashLog("EpisodePopup Opened");
    _callback = std::move(onComplete);
    Build();
    UserController* user = Profile();
    // Browsing starts at the episode being played, or at the first one without a profile.
    _cursor = user ? user->GetCurrentEpisode() : 1;
    UpdateUI();
}

void EpisodePopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "EPISODES", {940, 1100}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();

    EpisodeTitleText = UiFactory::CreateLabel("EpisodeTitleText", inside, "", 72, UiPalette::TEXT_WHITE,
                                              TextAlignH::Center, true);
    EpisodeTitleText->GetRectTransform()->SetFixed(RectTransform::Top, {700, 130}, {0, -170});
    UiFactory::FitLine(EpisodeTitleText);
    EpisodeImage = UiFactory::CreatePanel("EpisodeImage", inside, UiPalette::GOLD, 40.0f);
    EpisodeImage->GetRectTransform()->SetFixed(RectTransform::Center, {400, 400}, {0, 40});
    Image* crest = UiFactory::CreateIcon("Crest", &EpisodeImage->GetTransform(), IconKind::Lightning, 260);
    crest->GetRectTransform()->SetFixed(RectTransform::Center, {260, 260});
    LockParent = UiFactory::CreatePanel("LockParent", inside, UiPalette::PANEL_INSET, 40.0f)->GetGameObject();
    LockParent->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {400, 400}, {0, 40});
    Image* lock = UiFactory::CreateIcon("Lock", &LockParent->GetTransform(), IconKind::Lock, 220);
    lock->GetRectTransform()->SetFixed(RectTransform::Center, {220, 220});

    LeftButton = UiFactory::CreateButton("LeftButton", inside, "<", ButtonStyle::Blue, {140, 160});
    UiFactory::RectOf(LeftButton)->SetFixed(RectTransform::Left, {140, 160}, {40, 40});
    LeftButton->OnClick.Subscribe([this] { OnDirectionButtonClicked(-1); }).Release();
    RightButton = UiFactory::CreateButton("RightButton", inside, ">", ButtonStyle::Blue, {140, 160});
    UiFactory::RectOf(RightButton)->SetFixed(RectTransform::Right, {140, 160}, {-40, 40});
    RightButton->OnClick.Subscribe([this] { OnDirectionButtonClicked(1); }).Release();

    HighestLevelText = UiFactory::CreateLabel("HighestLevelText", inside, "", 52, UiPalette::TEXT_WHITE);
    HighestLevelText->GetRectTransform()->SetFixed(RectTransform::Center, {820, 80}, {0, -210});
    HighestLevelText->BestFit = true;
    CrownMultiplierText = UiFactory::CreateLabel("CrownMultiplierText", inside, "", 52, UiPalette::GOLD,
                                                 TextAlignH::Center, true);
    CrownMultiplierText->GetRectTransform()->SetFixed(RectTransform::Center, {820, 76}, {0, -290});
    UiFactory::FitAmount(CrownMultiplierText);
    CrownMultiplierText->SpriteIcon = CurrencyIcon(Currency::Crown);

    SelectButton = UiFactory::CreateButton("SelectButton", inside, "SELECT", ButtonStyle::Green, {440, 150});
    UiFactory::RectOf(SelectButton)->SetFixed(RectTransform::Bottom, {440, 150}, {0, 70});
    SelectButton->OnClick.Subscribe([this] { OnSelectButtonClicked(); }).Release();
}

void EpisodePopup::UpdateUI() {
    UserController* user = Profile();
    const int c = _cursor;
    const int h = user ? user->GetHighestEpisode() : 1;
    LeftButton->GetGameObject()->SetActive(c != 1);
    RightButton->GetGameObject()->SetActive(true);
    const bool locked = c > h;
    LockParent->SetActive(locked);
    EpisodeImage->GetGameObject()->SetActive(!locked);
    SelectButton->GetGameObject()->SetActive(!locked);
    CrownMultiplierText->GetGameObject()->SetActive(!locked);
    if (locked) {
        HighestLevelText->SetText("Clear Episode " + std::to_string(c - 1) + " to Unlock");
    } else {
        const auto& best = user->GetCurrentUser().EpisodeHighestLevels;
        const int level = static_cast<size_t>(c - 1) < best.size() ? best[static_cast<size_t>(c - 1)] : 1;
        HighestLevelText->SetText("Highest Level: " + std::to_string(level));
    }
    EpisodeTitleText->SetText("EPISODE " + std::to_string(c));
    EpisodeArt::Paint(EpisodeImage, _resources, c);
    CrownMultiplierText->SetText(EpisodeArt::CrownMultiplierText(_economy, c));
}

// The arrows pass -1 or 1. A step left from episode 1 gives 0 and is held at 1, which also keeps
// the c - 1 index in UpdateUI from going negative.
void EpisodePopup::OnDirectionButtonClicked(int direction) {
    // Episodes count from 1; browsing forward has no end.
    _cursor = std::max(1, _cursor + direction);
    UpdateUI();
}

void EpisodePopup::OnSelectButtonClicked() {
    UserController* user = Profile();
    if (!user) return;
    if (_cursor < 1 || _cursor > user->GetHighestEpisode()) {
        Log::Warning("Episode " + std::to_string(_cursor) + " is locked and cannot be selected");
        return;
    }
    user->SetCurrentEpisode(_cursor);
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}

void EpisodePopup::OnCloseButtonClicked() {
    if (auto* popups = Manager()) popups->CloseActivePopup(true, _callback);
}
