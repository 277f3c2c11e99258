#include "battle/CreativeUI.h"

#include <cmath>

#include "battle/CreativeController.h"
#include "battle/CreativeUnitButtonUI.h"
#include "battle/CreativeUpgradeButtonUI.h"
#include "battle/GameController.h"
#include "battle/WorldController.h"
#include "economy/CurrencyIcons.h"
#include "economy/Methods.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/math/Quaternion.h"
#include "platform/time/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
constexpr int PARTICLE_COUNT = 6;
constexpr float PARTICLE_DISTANCE = 70.0f;
constexpr float PARTICLE_SECONDS = 0.35f;
}  // namespace

Prefab CreativeUI::Template(BattleContextPtr context) {
    return {"CreativeUI", [context](Transform* parent) {
                RectTransform* rect = UiFactory::CreateStretch("CreativeUI", parent);
                rect->GetGameObject()->AddComponent<CreativeUI>(context)->Build();
                return rect->GetGameObject();
            }};
}

void CreativeUI::Awake() {
    if (WorldController* world = _context->WorldController)
        _gold = world->GoldChanged.Subscribe([this](BigAmount gold) { OnGoldChanged(gold); });
}

void CreativeUI::OnDestroy() {
    _gold.Reset();
    _handTween.Kill();
}

void CreativeUI::Build() {
    Transform* root = &GetTransform();
    auto row = [&](const char* name, float height, float y) {
        RectTransform* rect = UiFactory::CreateRect(name, root);
        rect->SetHorizontalStretch(0.0f, height, y, 20, 20);
        auto* layout = rect->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
        layout->Spacing = 24;
        layout->ChildAlignment = TextAnchor::MiddleCenter;
        return &rect->GetTransform();
    };
    ButtonsContentTransform = row("ButtonsContent", 250, 40);
    UpgradeButtonsContentTransform = row("UpgradeButtonsContent", 200, 310);

    auto group = [&](const char* name, Vector2 anchor, Vector2 position, Text*& text) {
        ::Image* panel = UiFactory::CreatePanel(name, root, UiPalette::PANEL_INSET.WithAlpha(0.85f), 34.0f);
        panel->GetRectTransform()->SetFixed(anchor, {340, 100}, position);
        text = UiFactory::CreateLabel(std::string(name) + "Text", &panel->GetTransform(), "", 52,
                                      UiPalette::GOLD, TextAlignH::Center, true);
        text->GetRectTransform()->SetStretch(12, 12, 0, 0);
        return panel->GetGameObject();
    };
    CashParent = group("Cash", RectTransform::TopLeft, {24, -40}, CashText);
    CashText->GetGameObject()->Name = "CashText";
    FoodParent = group("Food", RectTransform::Top, {0, -40}, FoodText);
    FoodText->GetGameObject()->Name = "FoodText";
    FoodText->SpriteIcon = CurrencyIcon(Currency::Gold);
    FoodProgressParent = group("FoodProgress", RectTransform::TopRight, {-24, -40}, FoodProgressText);
    FoodProgressText->GetGameObject()->Name = "FoodProgressText";
    FoodProgressText->SpriteIcon = CurrencyIcon(Currency::Gold);
    FoodFillImage = UiFactory::CreateImage("FoodFillImage", &FoodProgressParent->GetTransform(),
                                           UiPalette::GOLD.WithAlpha(0.6f));
    FoodFillImage->GetRectTransform()->SetHorizontalStretch(0.0f, 12, 6, 16, 16);
    FoodFillImage->Fill = FillMethod::Horizontal;
    FoodFillImage->SetFillAmount(0.0f);
    for (GameObject* g : {CashParent, FoodParent, FoodProgressParent}) g->SetActive(false);

    // The hand is drawn over everything of the panel and never takes a tap itself.
    HandParentTransform = UiFactory::CreateRect("HandParent", root);
    HandParentTransform->AnchorMin = HandParentTransform->AnchorMax = {0, 0};
    HandParentTransform->SizeDelta = {10, 10};
    ::Image* hand =
        UiFactory::CreateIcon("Hand", &HandParentTransform->GetTransform(), IconKind::PointingHand, 170);
    hand->RaycastTarget = false;
    HandTransform = hand->GetRectTransform();
    HandTransform->Pivot = {0.3f, 0.9f};
    for (int i = 0; i < PARTICLE_COUNT; ++i) {
        ::Image* dot =
            UiFactory::CreateIcon("HandParticle", &HandParentTransform->GetTransform(), IconKind::Star, 34);
        dot->RaycastTarget = false;
        dot->GetGameObject()->SetActive(false);
        HandParticles.push_back(dot);
    }
    HandParentTransform->GetGameObject()->SetActive(false);
}

void CreativeUI::Init(GameController* gameController) {
    _gameController = gameController;
    _initialized = true;
    const CreativeController* creative = CreativeController::Active();
    if (!creative) return;
    const CreativeSettings& s = creative->Settings;
    if (creative->IsUIButtonsEnabled())
        for (size_t i = 0; i < s.ButtonUnitIds.size(); ++i) {
            auto* button = CreativeUnitButtonUI::Create(ButtonsContentTransform,
                                                        "UnitButton" + std::to_string(i), _context);
            button->SetData(s.ButtonUnitIds[i], static_cast<int>(i));
            UnitButtons.push_back(button);
        }
    if (creative->IsUpgradeButtonsEnabled()) {
        // One per entry, the i-th with upgrade type i + 1; only the three real upgrade types make a
        // button, since a fourth would raise a level no kind has.
        const size_t count = std::min<size_t>(s.ButtonUnitIds.size(), 3);
        if (s.ButtonUnitIds.size() > count)
            Log::Info("Capture panel: " + std::to_string(s.ButtonUnitIds.size() - count) +
                      " upgrade buttons left out (there are three upgrade types)");
        for (size_t i = 0; i < count; ++i) {
            auto* button = CreativeUpgradeButtonUI::Create(UpgradeButtonsContentTransform,
                                                           "UpgradeButton" + std::to_string(i), _context);
            button->SetData(static_cast<UpgradeType>(i + 1), static_cast<int>(i));
            UpgradeButtons.push_back(button);
        }
    }
    HandParentTransform->GetGameObject()->SetActive(creative->IsHandEnabled());
    CashParent->SetActive(creative->IsCreativeCashEnabled());
    FoodParent->SetActive(creative->IsCreativeFoodEnabled());
    FoodProgressParent->SetActive(creative->IsCreativeFoodProgressEnabled());
    const WorldController* world = gameController ? gameController->WorldController : nullptr;
    OnGoldChanged(world ? world->Gold : BigAmount());
}

void CreativeUI::OnGoldChanged(const BigAmount& gold) {
    if (CashText) CashText->SetText("$" + Methods::Notate(gold, 2));
    if (FoodText) FoodText->SetText(Methods::Notate(gold, 2));
}

void CreativeUI::Update() {
    if (!_initialized) return;
    const CreativeController* creative = CreativeController::Active();
    if (!creative) return;
    WorldController* world = _gameController ? _gameController->WorldController : nullptr;
    if (creative->IsAutoGoldEnabled() && world) {
        const float period = creative->Settings.AutoGoldTime;
        _elapsed += Time::DeltaTime();
        if (_elapsed >= period) {
            _elapsed = 0.0f;
            world->SetGold(world->Gold + BigAmount(static_cast<double>(creative->Settings.AutoGold)));
        }
        if (FoodProgressText) FoodProgressText->SetText("<sprite=0>" + Methods::Notate(world->Gold, 2));
        if (FoodFillImage) FoodFillImage->SetFillAmount(period > 0.0f ? _elapsed / period : 0.0f);
    }
    if (creative->IsHandEnabled() && HandParentTransform) {
        if (const Canvas* canvas = HandParentTransform->GetCanvas()) {
            // Canvas units from the canvas's bottom left, less where the panel itself begins.
            const Vector2 point = canvas->WindowToCanvas(Input::PointerPosition());
            const Rect panel = GetGameObject()->GetComponent<RectTransform>()->WorldRect();
            HandParentTransform->AnchoredPosition = {point.x - panel.x, point.y - panel.y};
        }
        if (Input::PointerDownThisFrame() || Input::GetKeyDown(Key::T)) PlayTap();
    }
    if (Input::GetKeyDown(Key::P) && _gameController) {
        _paused = !_paused;
        _gameController->PauseGame(_paused);
    }
}

void CreativeUI::PlayTap() {
    if (_handTween.IsActive() || !HandTransform) return;
    Transform& hand = HandTransform->GetTransform();
    RectTransform* rect = HandTransform;
    const Vector2 rest = rect->AnchoredPosition;
    auto sequence = Tweens::Sequence();
    sequence.Append(Tweens::FromTo(0.0f, 1.0f, TAP_SECONDS, [rect, rest, &hand](float t) {
        hand.SetLocalRotation(Quaternion::AngleZ(10.0f * t));
        rect->AnchoredPosition = {rest.x + (TAP_X - rest.x) * t, rest.y + (TAP_Y - rest.y) * t};
    }));
    sequence.Join(Tweens::Scale(hand, 0.95f, TAP_SECONDS));
    sequence.InsertCallback(TAP_SECONDS, [this] { PlayHandParticles(); });
    sequence.SetLoops(TAP_LOOPS, LoopType::Yoyo);
    sequence.SetTarget(*GetGameObject());
    _handTween = sequence;
}

void CreativeUI::PlayHandParticles() {
    for (size_t i = 0; i < HandParticles.size(); ++i) {
        ::Image* dot = HandParticles[i];
        dot->GetGameObject()->SetActive(true);
        RectTransform* rect = dot->GetRectTransform();
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(HandParticles.size());
        const Vector2 from{TAP_X - 60.0f, TAP_Y + 80.0f};
        const Vector2 out{std::cos(angle) * PARTICLE_DISTANCE, std::sin(angle) * PARTICLE_DISTANCE};
        Tweens::KillTarget(*dot->GetGameObject());
        Tweens::FromTo(0.0f, 1.0f, PARTICLE_SECONDS,
                       [rect, dot, from, out](float t) {
                           rect->AnchoredPosition = {from.x + out.x * t, from.y + out.y * t};
                           dot->SetColor(Color::White().WithAlpha(1.0f - t));
                       })
            .SetTarget(*dot->GetGameObject())
            .OnComplete([dot] { dot->GetGameObject()->SetActive(false); });
    }
}
