#include "battle/BattleFeedbackUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "battle/GameController.h"
#include "battle/LevelController.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/CurrencyIcons.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/text/Texts.h"
#include "platform/time/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
constexpr float PI = 3.14159265f;
constexpr float BUMP_SECONDS = 0.18f;
constexpr float ICON_SIZE = 58.0f;
constexpr int LEVEL_COINS = 6;
constexpr int MILESTONE_COINS = 10;
constexpr int LEVEL_CROWNS = 5;

// Eases in and out, with zero slope at both ends: 0.25 gives about 0.16 and 0.5 gives 0.5. The
// clamp matters because UpdateBanner passes values well above 1.
float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
}  // namespace

void BattleFeedbackUI::Build(Transform* canvas) {
    RectTransform* layer = UiFactory::CreateStretch("FeedbackLayer", canvas);
    _layer = &layer->GetTransform();

    Image* panel =
        UiFactory::CreatePanel("LevelClearedBanner", _layer, UiPalette::PANEL_INSET.WithAlpha(0.92f), 40);
    panel->RaycastTarget = false;
    panel->GetRectTransform()->SetFixed(RectTransform::Center, {860, 200}, {0, 330});
    Banner = panel->GetGameObject();
    _bannerGroup = Banner->AddComponent<CanvasGroup>();
    _bannerGroup->BlocksRaycasts = false;
    BannerText = UiFactory::CreateLabel("BannerText", &panel->GetTransform(), "", 84, UiPalette::GOLD,
                                        TextAlignH::Center, true);
    BannerText->GetRectTransform()->SetStretch(24, 24, 10, 10);
    BannerText->OutlineColor = UiPalette::TEXT_OUTLINE;
    BannerText->OutlineWidth = 4.0f;
    UiFactory::FitAmount(BannerText);
    Banner->SetActive(false);

    // Celebrations: a wider gold-edged plate under the cleared banner, a title and a line.
    Image* plate = UiFactory::CreatePanel("CelebrationBanner", _layer, UiPalette::GOLD_DARK, 44);
    plate->RaycastTarget = false;
    plate->GetRectTransform()->SetFixed(RectTransform::Center, {940, 250}, {0, 90});
    Celebration = plate->GetGameObject();
    _celebrationGroup = Celebration->AddComponent<CanvasGroup>();
    _celebrationGroup->BlocksRaycasts = false;
    Image* inner =
        UiFactory::CreatePanel("Inner", &plate->GetTransform(), UiPalette::PANEL.WithAlpha(0.95f), 36);
    inner->RaycastTarget = false;
    inner->GetRectTransform()->SetStretch(10, 10, 10, 10);
    Image* star = UiFactory::CreateIcon("Star", &inner->GetTransform(), IconKind::Star, 120);
    star->RaycastTarget = false;
    star->GetRectTransform()->SetFixed(RectTransform::Left, {120, 120}, {30, 0});
    CelebrationTitle = UiFactory::CreateLabel("CelebrationTitle", &inner->GetTransform(), "", 72,
                                              UiPalette::GOLD, TextAlignH::Center, true);
    CelebrationTitle->GetRectTransform()->SetStretch(160, 30, 20, 100);
    CelebrationTitle->OutlineColor = UiPalette::TEXT_OUTLINE;
    CelebrationTitle->OutlineWidth = 4.0f;
    UiFactory::FitAmount(CelebrationTitle);
    CelebrationLine = UiFactory::CreateLabel("CelebrationLine", &inner->GetTransform(), "", 46,
                                             UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    CelebrationLine->GetRectTransform()->SetStretch(160, 30, 130, 20);
    UiFactory::FitAmount(CelebrationLine);
    Celebration->SetActive(false);
}

void BattleFeedbackUI::Awake() {
    if (LevelController* levels = _context->LevelController) {
        _cleared = levels->LevelCompleted.Subscribe([this] { OnLevelCleared(); });
        _episodeCompleted = levels->EpisodeCompleted.Subscribe([this] { OnEpisodeCompleted(); });
    }
    _died = Character::CharacterDied.Subscribe([this](Character* c) { OnCharacterDied(c); });
    _newUnit = UnlockUnitPopup::NewUnitUnlocked.Subscribe([this](int unitId) { OnNewUnit(unitId); });
    if (WorldController* world = _context->WorldController)
        _milestone = world->MilestonePaid.Subscribe(
            [this](int level, BigAmount gold) { OnMilestonePaid(level, gold); });
    if (const UserController* user = _context->UserController) {
        const auto& best = user->GetCurrentUser().EpisodeHighestLevels;
        const size_t index = static_cast<size_t>(std::max(1, user->GetCurrentEpisode()) - 1);
        _bestAtStart = index < best.size() ? best[index] : 1;
    }
}

void BattleFeedbackUI::OnLevelCleared() {
    if (GameController::GameType != GameType::Default) return;
    const WorldController* world = _context->WorldController;
    if (!world) return;
    ShowLevelCleared(world->GetLevel() - 1);
    // Reaching a level past the episode's best: once a run, the first time it happens.
    if (!_bestCelebrated && _bestAtStart > 0 && world->GetLevel() > _bestAtStart) {
        _bestCelebrated = true;
        Celebrate(Texts::Get("feedback.best.title"),
                  Texts::Format("feedback.best.line", {{"level", std::to_string(world->GetLevel())},
                                                       {"best", std::to_string(_bestAtStart)}}));
    }
}

void BattleFeedbackUI::OnNewUnit(int unitId) {
    std::string name = Texts::Format("feedback.unit.unnamed", {{"id", std::to_string(unitId)}});
    if (const GameResources* resources = _context->GameResources)
        for (const UnitData& data : resources->UnitDatas())
            if (data.UnitId == unitId) name = data.Name;
    std::string upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    Celebrate(Texts::Format("feedback.unit.title", {{"name", upper}}),
              Texts::Format("feedback.unit.line", {{"name", name}}));
}

void BattleFeedbackUI::OnMilestonePaid(int level, const BigAmount& gold) {
    Celebrate(MilestoneTitle(level), MilestoneLine(gold));
    if (BannerText) Fly(CurrencyIcon(Currency::Gold), CanvasCentre(BannerText), GoldTarget, MILESTONE_COINS);
}

std::string BattleFeedbackUI::MilestoneTitle(int level) {
    return Texts::Format("feedback.milestone.title", {{"level", std::to_string(level)}});
}

std::string BattleFeedbackUI::MilestoneLine(const BigAmount& gold) {
    return Texts::Format("feedback.milestone.line", {{"amount", Methods::Notate(gold, 2)}});
}

void BattleFeedbackUI::OnEpisodeCompleted() {
    if (GameController::GameType != GameType::Default) return;
    const UserController* user = _context->UserController;
    const int episode = user ? user->GetCurrentEpisode() : 1;
    // The end screen opens the next episode on a first clear; a replay unlocks nothing.
    const bool first = user && user->GetHighestEpisode() <= episode;
    Celebrate(Texts::Format("feedback.episode.title", {{"episode", std::to_string(episode)}}),
              first ? Texts::Format("feedback.episode.unlocked", {{"episode", std::to_string(episode + 1)}})
                    : Texts::Get("feedback.episode.again"));
}

void BattleFeedbackUI::Celebrate(const std::string& title, const std::string& line) {
    if (!Celebration) return;
    _celebrations.emplace_back(title, line);
    if (_celebrationElapsed < 0.0f) UpdateCelebration(0.0f);
}

bool BattleFeedbackUI::IsCelebrationShown() const {
    return Celebration && Celebration->ActiveSelf();
}

void BattleFeedbackUI::UpdateCelebration(float dt) {
    if (!Celebration) return;
    // A popup in front (the next kind's offer) would hide it: it waits, its time standing still.
    const PWPopupController* popups = _context->PopupController;
    if (popups && popups->ActivePopup()) {
        if (Celebration->ActiveSelf()) Celebration->SetActive(false);
        return;
    }
    if (_celebrationElapsed >= 0.0f && !Celebration->ActiveSelf()) Celebration->SetActive(true);
    if (_celebrationElapsed >= 0.0f) {
        _celebrationElapsed += dt;
        if (_celebrationElapsed < CELEBRATION_SECONDS) {
            const float t = _celebrationElapsed;
            const float fadeIn = std::min(1.0f, t / 0.2f);
            const float fadeOut = std::min(1.0f, (CELEBRATION_SECONDS - t) / 0.35f);
            _celebrationGroup->Alpha = std::min(fadeIn, fadeOut);
            const float pop =
                DisplayOptions::ReducedMotion
                    ? 1.0f
                    : 0.6f + 0.4f * Smooth(t / 0.25f) + 0.08f * std::sin(PI * std::min(1.0f, t / 0.45f));
            Celebration->GetTransform().SetLocalScale({pop, pop, 1.0f});
            return;
        }
        Celebration->SetActive(false);
        _celebrationElapsed = -1.0f;
    }
    if (_celebrations.empty()) return;
    auto [title, line] = _celebrations.front();
    _celebrations.pop_front();
    CelebrationTitle->SetText(title);
    CelebrationLine->SetText(line);
    Celebration->SetActive(true);
    _celebrationElapsed = 0.0f;
    _celebrationGroup->Alpha = 0.0f;
    Celebration->GetTransform().SetLocalScale(
        {DisplayOptions::ReducedMotion ? 1.0f : 0.6f, DisplayOptions::ReducedMotion ? 1.0f : 0.6f, 1.0f});
}

void BattleFeedbackUI::OnDestroy() {
    _cleared.Reset();
    _died.Reset();
    _newUnit.Reset();
    _milestone.Reset();
    _episodeCompleted.Reset();
}

// Gives the zero point for a missing text or rect, so callers need no null check of their own.
Vector2 BattleFeedbackUI::CanvasCentre(const Text* text) const {
    const RectTransform* rect = text ? UiFactory::RectOf(text) : nullptr;
    if (!rect) return {};
    const Rect r = rect->WorldRect();
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

void BattleFeedbackUI::OnCharacterDied(Character* character) {
    if (!character || character->IsHome || !_layer) return;
    Camera* camera = Camera::Main();
    Canvas* canvas = UiFactory::RectOf(this) ? UiFactory::RectOf(this)->GetCanvas() : nullptr;
    if (!camera || !canvas) return;
    const Vector3 screen = camera->WorldToScreenPoint(character->GetTransform().Position());
    const Vector2 from = canvas->WindowToCanvas({screen.x, screen.y});
    Fly(CurrencyIcon(Currency::Gold), from, GoldTarget, 1);
    if (GameController::GameType == GameType::Default)
        Fly(CurrencyIcon(Currency::Crown), from, CrownTarget, 1);
}

void BattleFeedbackUI::ShowLevelCleared(int level) {
    if (!Banner) return;
    BannerText->SetText(Texts::Format("feedback.level_cleared", {{"level", std::to_string(level)}}));
    Banner->SetActive(true);
    _bannerElapsed = 0.0f;
    UpdateBanner(0.0f);
    const Vector2 from = CanvasCentre(BannerText);
    Fly(CurrencyIcon(Currency::Gold), from, GoldTarget, LEVEL_COINS);
    Fly(CurrencyIcon(Currency::Crown), from, CrownTarget, LEVEL_CROWNS);
}

// Reuses an idle flyer of the same icon kind before creating one, and returns null once MAX_FLYING
// are active. Idle flyers of another kind are not converted, so the pool can grow to 24 entries
// per kind.
BattleFeedbackUI::Flyer* BattleFeedbackUI::TakeFlyer(IconKind icon) {
    if (FlyingCount() >= MAX_FLYING) return nullptr;
    for (Flyer& f : _flyers)
        if (!f.Active && f.Icon->Icon == icon) return &f;
    Image* image = UiFactory::CreateIcon("FlyingIcon", _layer, icon, ICON_SIZE);
    RectTransform* rect = image->GetRectTransform();
    // With both anchors at the corner (0, 0), AnchoredPosition can take a canvas point directly.
    rect->AnchorMin = rect->AnchorMax = {0, 0};
    Flyer flyer;
    flyer.Icon = image;
    _flyers.push_back(flyer);
    // This points into the vector, so it holds only until the next push_back; Fly finishes with it
    // before asking for another.
    return &_flyers.back();
}

void BattleFeedbackUI::Fly(IconKind icon, Vector2 from, Text* target, int count) {
    if (!_layer || !target || !target->GetGameObject()->ActiveInHierarchy()) return;
    for (int i = 0; i < count; ++i) {
        Flyer* f = TakeFlyer(icon);
        // At the cap the rest of the batch is dropped, not queued.
        if (!f) return;
        f->Target = target;
        f->From = from;
        // Icons of a batch leave one after another: six coins start between 0 and 0.3 seconds.
        f->Delay = 0.06f * static_cast<float>(i);
        f->Elapsed = 0.0f;
        // A fan of arcs that needs no random draw: each launch bends a little differently.
        f->Arc = static_cast<float>((_launched * 37) % 11 - 5) * 26.0f;
        // The remainder above runs from 0 to 10, so Arc stays within -130 to 130; launches 0, 1
        // and 2 get -130, -26 and 78.
        ++_launched;
        f->Active = true;
        // Stays hidden through its delay; Update shows it in the same pass that positions it, so
        // it does not flash where it last landed.
        f->Icon->GetGameObject()->SetActive(false);
    }
}

// Icons still waiting out their delay count too, so they use up room under the cap.
int BattleFeedbackUI::FlyingCount() const {
    return static_cast<int>(
        std::count_if(_flyers.begin(), _flyers.end(), [](const Flyer& f) { return f.Active; }));
}

bool BattleFeedbackUI::IsBannerShown() const {
    return Banner && Banner->ActiveSelf();
}

void BattleFeedbackUI::UpdateBanner(float dt) {
    if (_bannerElapsed < 0.0f || !Banner) return;
    _bannerElapsed += dt;
    const float t = _bannerElapsed;
    if (t >= BANNER_SECONDS) {
        Banner->SetActive(false);
        _bannerElapsed = -1.0f;
        return;
    }
    // The lower of the two ramps wins: alpha is 0.5 at 0.075 seconds, 1 through the middle, and
    // 0.5 again at 1.45 seconds.
    const float fadeIn = std::min(1.0f, t / 0.15f);
    const float fadeOut = std::min(1.0f, (BANNER_SECONDS - t) / 0.3f);
    _bannerGroup->Alpha = std::min(fadeIn, fadeOut);
    // A pop as it arrives; with reduced motion it only fades.
    const float pop = DisplayOptions::ReducedMotion
                          ? 1.0f
                          : 0.7f + 0.3f * Smooth(t / 0.2f) + 0.06f * std::sin(PI * std::min(1.0f, t / 0.35f));
    // The scale starts at 0.7, overshoots to about 1.06 at 0.2 seconds and rests at 1 from 0.35
    // seconds on.
    Banner->GetTransform().SetLocalScale({pop, pop, 1.0f});
}

void BattleFeedbackUI::Update() {
    const float dt = Time::DeltaTime();
    UpdateBanner(dt);
    UpdateCelebration(dt);
    const float duration = DisplayOptions::EffectSeconds(FLIGHT_SECONDS);
    for (Flyer& f : _flyers) {
        if (!f.Active) continue;
        if (f.Delay > 0.0f) {
            f.Delay -= dt;
            continue;
        }
        if (!f.Target || !f.Target->GetGameObject()->ActiveInHierarchy()) {
            f.Active = false;
            f.Icon->GetGameObject()->SetActive(false);
            continue;
        }
        f.Elapsed += dt;
        const float t = f.Elapsed / duration;
        if (t >= 1.0f) {
            f.Active = false;
            f.Icon->GetGameObject()->SetActive(false);
            if (!DisplayOptions::ReducedMotion) _bumps.push_back({f.Target, 0.0f});
            continue;
        }
        if (!f.Icon->GetGameObject()->ActiveSelf()) f.Icon->GetGameObject()->SetActive(true);
        const Vector2 to = CanvasCentre(f.Target);
        const float e = Smooth(t);
        Vector2 p{f.From.x + (to.x - f.From.x) * e, f.From.y + (to.y - f.From.y) * e};
        // Bend the path sideways, most in the middle of the flight.
        p.x += f.Arc * std::sin(PI * t);
        p.y += std::fabs(f.Arc) * 0.5f * std::sin(PI * t);
        f.Icon->GetRectTransform()->AnchoredPosition = p;
        const float s = 1.0f - 0.35f * t;
        f.Icon->GetTransform().SetLocalScale({s, s, 1.0f});
    }
    for (Bump& b : _bumps) {
        b.Elapsed += dt;
        const float k =
            b.Elapsed >= BUMP_SECONDS ? 1.0f : 1.0f + 0.16f * std::sin(PI * b.Elapsed / BUMP_SECONDS);
        if (b.Target) b.Target->GetTransform().SetLocalScale({k, k, 1.0f});
    }
    _bumps.erase(
        std::remove_if(_bumps.begin(), _bumps.end(), [](const Bump& b) { return b.Elapsed >= BUMP_SECONDS; }),
        _bumps.end());
}
