#include "shell/MainPageUI.h"
#include "platform/text/Texts.h"

#include <algorithm>
#include <cmath>

#include "battle/CreativeController.h"
#include "battle/CreativeUnitSelectPopup.h"
#include "battle/CreativeUnitsSelectPopup.h"
#include "battle/GameController.h"
#include "battle/ResumePopup.h"
#include "battle/RunSave.h"
#include "battle/RunStarter.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/CurrencyIcons.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "live/EpisodeButtonUI.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AnalyticsController.h"
#include "services/AudioController.h"
#include "shell/RunStatisticsPopup.h"
#include "shell/TabBarUI.h"

void MainPageUI::Build(EconomyController* economy) {
    Transform* page = &GetTransform();
    Image* crest = UiFactory::CreateIcon("Emblem", page, CurrencyIcon(Currency::Crown), 300);
    crest->GetRectTransform()->SetFixed(RectTransform::Center, {300, 300}, {0, 500});
    Text* title =
        UiFactory::CreateLabel("GameTitle", page, "VELMORA", 130, UiPalette::GOLD, TextAlignH::Center, true);
    title->GetRectTransform()->SetFixed(RectTransform::Center, {1000, 240}, {0, 290});
    UiFactory::FitLine(title);

    auto* episode = GameObject::Create("EpisodeButton", page);
    episode->AddComponent<RectTransform>()->SetFixed(RectTransform::Center, {860, 300}, {0, 0});
    EpisodeButtonUI = episode->AddComponent<::EpisodeButtonUI>(
        *_context.UserController, *_context.GameResources, *_context.PopupController);
    EpisodeButtonUI->Economy = economy;
    EpisodeButtonUI->Build();

    PlayButton =
        UiFactory::CreateButton("PlayButton", page, Texts::Get("main.play"), ButtonStyle::Green, {620, 210});
    UiFactory::RectOf(PlayButton)->SetFixed(RectTransform::Center, {620, 210}, {0, -300});
    UiFactory::ButtonLabel(PlayButton)->FontSize = 96;
    PlayButton->OnClick
        .Subscribe([this] {
            if (IsPlayHeld())
                PulsePlayHint();
            else
                OnPlayButtonClicked();
        })
        .Release();

    // Between the episode card and PLAY, where nothing else sits.
    PlayHintText =
        UiFactory::CreateLabel("PlayHintText", page, "", 42, UiPalette::GOLD, TextAlignH::Center, true);
    PlayHintText->GetRectTransform()->SetFixed(RectTransform::Center, {900, 72}, {0, -152});
    PlayHintText->RaycastTarget = false;
    PlayHintText->BestFit = true;
    PlayHintText->GetGameObject()->SetActive(false);

    EpisodesButton = UiFactory::CreateButton("EpisodesButton", page, Texts::Get("main.episodes"),
                                             ButtonStyle::Blue, {400, 110});
    UiFactory::RectOf(EpisodesButton)->SetFixed(RectTransform::Center, {400, 110}, {-215, -500});
    UiFactory::ButtonLabel(EpisodesButton)->FontSize = 44;
    EpisodesButton->OnClick.Subscribe([this] { OnEpisodesButtonClicked(); }).Release();
    StatsButton = UiFactory::CreateButton("StatsButton", page, Texts::Get("main.run_stats"),
                                          ButtonStyle::Blue, {400, 110});
    UiFactory::RectOf(StatsButton)->SetFixed(RectTransform::Center, {400, 110}, {215, -500});
    UiFactory::ButtonLabel(StatsButton)->FontSize = 44;
    StatsButton->OnClick.Subscribe([this] { OnStatsButtonClicked(); }).Release();

    // Over the card's top edge, so it names what changed on the card below it.
    Image* ribbon = UiFactory::CreatePanel("CelebrationRibbon", page, UiPalette::GOLD, 30.0f);
    ribbon->RaycastTarget = false;
    ribbon->GetRectTransform()->SetFixed(RectTransform::Center, {700, 84}, {0, 160});
    CelebrationRibbon = ribbon->GetGameObject();
    CelebrationRibbon->AddComponent<CanvasGroup>()->BlocksRaycasts = false;
    CelebrationText = UiFactory::CreateLabel("CelebrationText", &ribbon->GetTransform(), "", 50,
                                             UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    CelebrationText->GetRectTransform()->SetStretch(20, 20, 6, 6);
    CelebrationText->OutlineColor = UiPalette::TEXT_OUTLINE;
    CelebrationText->OutlineWidth = 3.0f;
    UiFactory::FitAmount(CelebrationText);
    CelebrationRibbon->SetActive(false);
}

void MainPageUI::ListenTo(TabBarUI& bar) {
    // Both live and die with the menu scene.
    _tutorialStarted =
        bar.TutorialStarted.Subscribe([this, &bar] { HoldPlay(TabBarUI::PageTitle(bar.TutorialTab())); });
    _tutorialCompleted = bar.TutorialCompleted.Subscribe([this] { HoldPlay(""); });
}

std::string MainPageUI::PlayHint(const std::string& tabTitle) {
    return Texts::Format("main.play_hint", {{"tab", tabTitle}});
}

void MainPageUI::HoldPlay(const std::string& tabTitle) {
    // A held run does not make PLAY look dead: it stays tappable and says where to go first.
    _heldFor = tabTitle;
    if (!PlayHintText) return;
    PlayHintText->GetGameObject()->SetActive(!tabTitle.empty());
    PlayHintText->SetText(tabTitle.empty() ? "" : PlayHint(tabTitle));
    if (tabTitle.empty()) {
        _hintPulse.Kill(true);
        PlayHintText->GetTransform().SetLocalScale({1, 1, 1});
    }
}

void MainPageUI::PulsePlayHint() {
    // The tutorial's tab first: the hint under PLAY pulses to say so.
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    if (!PlayHintText) return;
    _hintPulse.Kill(true);
    _hintPulse = Tweens::PunchScale(PlayHintText->GetTransform(), {0.25f, 0.25f, 0}, 0.5f, 4)
                     .SetTarget(*PlayHintText->GetGameObject());
}

void MainPageUI::OnDestroy() {
    _tutorialStarted.Reset();
    _tutorialCompleted.Reset();
    _hintPulse.Kill(false);
}

void MainPageUI::Start() {
    UserController* user = Profile();
    auto* popups = _context.PopupController;
    // The app was left during a run: offer it back.
    if (user && popups && user->IsUserInGame() && user->GetLevel() != 1) popups->Show<ResumePopup>(nullptr);
    if (EpisodeButtonUI) EpisodeButtonUI->Init();
    // The rating prompt would cover the card the celebration is about: it waits for the ribbon.
    if (CelebrateLastRun())
        Delay(CELEBRATION_SECONDS, [this] { CheckRateUs(); });
    else
        CheckRateUs();
}

std::string MainPageUI::CelebrationLine(const RunMilestones& m) {
    if (m.UnlockedEpisode > 0)
        return Texts::Format("main.celebrate.unlocked", {{"episode", std::to_string(m.UnlockedEpisode)}});
    if (m.ClearedEpisode > 0)
        return Texts::Format("main.celebrate.cleared", {{"episode", std::to_string(m.ClearedEpisode)}});
    if (m.BeatBestLevel) return Texts::Format("main.celebrate.best", {{"level", std::to_string(m.Level)}});
    return "";
}

bool MainPageUI::CelebrateLastRun() {
    UserController* user = Profile();
    if (!user || !CelebrationRibbon || user->LastRunMilestones.IsCelebrated) return false;
    const std::string line = CelebrationLine(user->LastRunMilestones);
    if (line.empty()) return false;
    user->LastRunMilestones.IsCelebrated = true;
    CelebrationText->SetText(line);
    CelebrationRibbon->SetActive(true);
    _celebrationElapsed = 0.0f;
    return true;
}

bool MainPageUI::CheckRateUs() {
    UserController* user = Profile();
    auto* popups = _context.PopupController;
    if (!user || !popups) return false;
    if (!user->IsPlayedGameInSession || user->IsRateUsSubmitted() || user->IsRateUsRequestedCurrentSession)
        return false;
    // Never right after a run that went badly: the milestone keeps until a run beats the best
    // level or clears an episode.
    if (!user->LastRunMilestones.Any()) return false;
    const int highest = user->GetHighestEpisode();
    if (highest >= 3 && !user->IsRateUsEpisode2Requested()) {
        user->SetIsRateUsLevel15Requested(true);
        user->SetIsRateUsEpisode1Requested(true);
        user->SetIsRateUsEpisode2Requested(true);
    } else if (highest >= 2 && !user->IsRateUsEpisode1Requested()) {
        user->SetIsRateUsLevel15Requested(true);
        user->SetIsRateUsEpisode1Requested(true);
    } else if (user->GetLevel() >= RATE_US_LEVEL && !user->IsRateUsLevel15Requested()) {
        user->SetIsRateUsLevel15Requested(true);
    } else {
        return false;
    }
    user->IsRateUsRequestedCurrentSession = true;
    popups->ShowRateUsPopup(nullptr);
    return true;
}

void MainPageUI::Update() {
    if (_celebrationElapsed >= 0.0f && CelebrationRibbon) {
        _celebrationElapsed += Time::DeltaTime();
        const float t = _celebrationElapsed;
        // The ribbon pops in, pulses the card under it, and fades; the card keeps the new episode.
        const float alpha = std::clamp(std::min(t / 0.2f, (CELEBRATION_SECONDS - t) / 0.4f), 0.0f, 1.0f);
        if (auto* group = CelebrationRibbon->GetComponent<CanvasGroup>()) group->Alpha = alpha;
        const float pulse = DisplayOptions::ReducedMotion || t > 1.2f
                                ? 1.0f
                                : 1.0f + 0.05f * std::sin(t * 3.14159265f / 0.4f);
        if (EpisodeButtonUI) EpisodeButtonUI->GetTransform().SetLocalScale({pulse, pulse, 1.0f});
        if (t >= CELEBRATION_SECONDS) {
            CelebrationRibbon->SetActive(false);
            _celebrationElapsed = -1.0f;
            if (EpisodeButtonUI) EpisodeButtonUI->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        }
    }
    // Development key, while the battle page is the one on show: one more episode.
    if (!Input::GetKeyDown(Key::S)) return;
    if (CanvasGroup::AlphaOf(GetGameObject()) <= 0.0f) return;
    UserController* user = Profile();
    if (!user) return;
    std::vector<std::int32_t> attempts = user->GetEpisodeAttemptCounts();
    attempts.push_back(0);
    user->SetEpisodeAttemptCounts(attempts);
    user->SetHighestEpisode(user->GetHighestEpisode() + 1);
    std::vector<std::int32_t> best = user->GetEpisodeHighestLevels();
    best.push_back(1);
    user->SetEpisodeHighestLevels(best);
    if (EpisodeButtonUI) EpisodeButtonUI->UpdateUI();
}

void MainPageUI::OnStatsButtonClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    auto* popups = _context.PopupController;
    if (popups) popups->Show<RunStatisticsPopup>(nullptr);
}

void MainPageUI::OnEpisodesButtonClicked() {
    if (EpisodeButtonUI) EpisodeButtonUI->OnButtonClicked();
}

void MainPageUI::OnPlayButtonClicked() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    auto* user = _context.UserController;
    if (!user) return;
    user->IsPlayedGameInSession = true;
    // The capture mode's pickers open the battle themselves once a choice is made.
    if (const CreativeController* creative = CreativeController::Active();
        creative && _context.PopupController &&
        (creative->IsUnitSelectPopupEnabled() || creative->IsUnitsSelectPopupEnabled())) {
        RunStarter::BeginRun(*user, _context.AnalyticsController);
        if (creative->IsUnitSelectPopupEnabled())
            _context.PopupController->Show<CreativeUnitSelectPopup>(nullptr);
        else
            _context.PopupController->Show<CreativeUnitsSelectPopup>(nullptr);
        return;
    }
    RunStarter::StartRun(*user, _context.AnalyticsController, _context.SceneLoadingController);
}
