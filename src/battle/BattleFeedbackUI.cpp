#include "battle/BattleFeedbackUI.h"

#include <algorithm>
#include <cmath>

#include "battle/GameController.h"
#include "battle/LevelController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/CurrencyIcons.h"
#include "platform/core/DisplayOptions.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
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
constexpr int LEVEL_CROWNS = 5;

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
}

void BattleFeedbackUI::Awake() {
    if (LevelController* levels = _context->LevelController)
        _cleared = levels->LevelCompleted.Subscribe([this] {
            if (GameController::GameType != GameType::Default) return;
            const WorldController* world = _context->WorldController;
            if (world) ShowLevelCleared(world->GetLevel() - 1);
        });
    _died = Character::CharacterDied.Subscribe([this](Character* c) { OnCharacterDied(c); });
}

void BattleFeedbackUI::OnDestroy() {
    _cleared.Reset();
    _died.Reset();
}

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
    BannerText->SetText("LEVEL " + std::to_string(level) + " CLEARED!");
    Banner->SetActive(true);
    _bannerElapsed = 0.0f;
    UpdateBanner(0.0f);
    const Vector2 from = CanvasCentre(BannerText);
    Fly(CurrencyIcon(Currency::Gold), from, GoldTarget, LEVEL_COINS);
    Fly(CurrencyIcon(Currency::Crown), from, CrownTarget, LEVEL_CROWNS);
}

BattleFeedbackUI::Flyer* BattleFeedbackUI::TakeFlyer(IconKind icon) {
    if (FlyingCount() >= MAX_FLYING) return nullptr;
    for (Flyer& f : _flyers)
        if (!f.Active && f.Icon->Icon == icon) return &f;
    Image* image = UiFactory::CreateIcon("FlyingIcon", _layer, icon, ICON_SIZE);
    RectTransform* rect = image->GetRectTransform();
    rect->AnchorMin = rect->AnchorMax = {0, 0};
    Flyer flyer;
    flyer.Icon = image;
    _flyers.push_back(flyer);
    return &_flyers.back();
}

void BattleFeedbackUI::Fly(IconKind icon, Vector2 from, Text* target, int count) {
    if (!_layer || !target || !target->GetGameObject()->ActiveInHierarchy()) return;
    for (int i = 0; i < count; ++i) {
        Flyer* f = TakeFlyer(icon);
        if (!f) return;
        f->Target = target;
        f->From = from;
        f->Delay = 0.06f * static_cast<float>(i);
        f->Elapsed = 0.0f;
        // A fan of arcs that needs no random draw: each launch bends a little differently.
        f->Arc = static_cast<float>((_launched * 37) % 11 - 5) * 26.0f;
        ++_launched;
        f->Active = true;
        f->Icon->GetGameObject()->SetActive(false);
    }
}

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
    const float fadeIn = std::min(1.0f, t / 0.15f);
    const float fadeOut = std::min(1.0f, (BANNER_SECONDS - t) / 0.3f);
    _bannerGroup->Alpha = std::min(fadeIn, fadeOut);
    // A pop as it arrives; with reduced motion it only fades.
    const float pop = DisplayOptions::ReducedMotion
                          ? 1.0f
                          : 0.7f + 0.3f * Smooth(t / 0.2f) + 0.06f * std::sin(PI * std::min(1.0f, t / 0.35f));
    Banner->GetTransform().SetLocalScale({pop, pop, 1.0f});
}

void BattleFeedbackUI::Update() {
    const float dt = Time::DeltaTime();
    UpdateBanner(dt);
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
