#include "battle/FirstBattleTutorialUI.h"

#include <cmath>

#include "battle/FirstBattleTutorial.h"
#include "platform/core/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiFactory.h"

namespace {
constexpr float HAND_SIZE = 112.0f;
constexpr float RING_MARGIN = 6.0f;
constexpr float RING_WIDTH = 6.0f;
constexpr float LINE_HEIGHT = 170.0f;
/// The line sits just above the army panel (its top is 600 units above the safe area's bottom).
constexpr float LINE_BOTTOM = 620.0f;
constexpr float SKIP_WIDTH = 190.0f;
constexpr float PI = 3.14159265f;
}  // namespace

void FirstBattleTutorialUI::Build(FirstBattleTutorial* tutorial) {
    _tutorial = tutorial;
    GameObject* root = GetGameObject();
    _canvas = root->AddComponent<Canvas>();
    _canvas->SortOrder = SORT_ORDER;
    root->AddComponent<RectTransform>()->SetStretch();
    Transform* canvas = &root->GetTransform();

    RectTransform* safe = UiFactory::CreateStretch("SafeArea", canvas);
    safe->GetGameObject()->AddComponent<SafeArea>();

    LinePanel = UiFactory::CreatePanel("TutorialLine", &safe->GetTransform(),
                                       UiPalette::PANEL_INSET.WithAlpha(0.92f), 30.0f);
    LinePanel->RaycastTarget = false;
    RectTransform* line = LinePanel->GetRectTransform();
    line->AnchorMin = {0.0f, 0.0f};
    line->AnchorMax = {1.0f, 0.0f};
    line->Pivot = {0.5f, 0.0f};
    line->SizeDelta = {-60.0f, LINE_HEIGHT};
    line->AnchoredPosition = {0.0f, LINE_BOTTOM};
    LineText = UiFactory::CreateLabel("TutorialText", &LinePanel->GetTransform(), "", 44,
                                      UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    LineText->RaycastTarget = false;
    LineText->BestFit = true;
    LineText->MinFontSize = 26.0f;
    LineText->GetRectTransform()->SetStretch(30, SKIP_WIDTH + 40, 12, 12);

    SkipButton = UiFactory::CreateButton("TutorialSkipButton", &LinePanel->GetTransform(), "SKIP",
                                         ButtonStyle::Grey, {SKIP_WIDTH, 96});
    UiFactory::RectOf(SkipButton)->SetFixed(RectTransform::Right, {SKIP_WIDTH, 96}, {-20, 0});
    UiFactory::ButtonLabel(SkipButton)->FontSize = 40;
    SkipButton->OnClick
        .Subscribe([this] {
            if (_tutorial) _tutorial->Skip();
        })
        .Release();

    // Four thin sides, so the frame never tints the button it surrounds.
    Ring = UiFactory::CreateRect("TutorialRing", canvas);
    Ring->AnchorMin = Ring->AnchorMax = {0.0f, 0.0f};
    Ring->Pivot = {0.0f, 0.0f};
    const Vector2 sides[4][2] = {{{0, 1}, {1, 1}}, {{0, 0}, {1, 0}}, {{0, 0}, {0, 1}}, {{1, 0}, {1, 1}}};
    for (const auto& side : sides) {
        Image* bar = UiFactory::CreateImage("Side", &Ring->GetTransform(), UiPalette::GOLD);
        bar->RaycastTarget = false;
        RectTransform* rt = bar->GetRectTransform();
        rt->AnchorMin = side[0];
        rt->AnchorMax = side[1];
        rt->Pivot = side[0];
        const bool horizontal = side[0].y == side[1].y;
        rt->SizeDelta = horizontal ? Vector2{0.0f, RING_WIDTH} : Vector2{RING_WIDTH, 0.0f};
        rt->AnchoredPosition = {0.0f, 0.0f};
        _ringSides.push_back(bar);
    }

    Hand = UiFactory::CreateIcon("TutorialHand", canvas, IconKind::PointingHand, HAND_SIZE);
    Hand->RaycastTarget = false;
    RectTransform* hand = Hand->GetRectTransform();
    hand->AnchorMin = hand->AnchorMax = {0.0f, 0.0f};
    hand->Pivot = {0.5f, 0.0f};

    if (_tutorial) _step = _tutorial->StepChanged.Subscribe([this](FirstBattleStep) { _bobTime = 0.0f; });
    Show(false);
}

void FirstBattleTutorialUI::OnDestroy() {
    _step.Reset();
}

void FirstBattleTutorialUI::Show(bool shown) {
    if (LinePanel) LinePanel->GetGameObject()->SetActive(shown);
    if (!shown && Hand) Hand->GetGameObject()->SetActive(false);
    if (!shown && Ring) Ring->GetGameObject()->SetActive(false);
}

void FirstBattleTutorialUI::PlaceHand() {
    Button* target = _tutorial ? _tutorial->Target() : nullptr;
    const bool visible = target && UiDriver::IsShown(target->GetGameObject());
    Hand->GetGameObject()->SetActive(visible);
    Ring->GetGameObject()->SetActive(visible);
    if (!visible || !_canvas) return;
    // The target lives on the HUD's canvas: go through the window to reach this one.
    const Rect window = UiDriver::WindowRect(target->GetGameObject());
    const Vector2 top = _canvas->WindowToCanvas({window.x + window.width * 0.5f, window.y});
    const Vector2 low = _canvas->WindowToCanvas({window.x, window.YMax()});
    const Vector2 high = _canvas->WindowToCanvas({window.XMax(), window.y});
    const float wave = 0.5f * (1.0f - std::cos(_bobTime * PI / HAND_SECONDS));
    const float bob = HAND_BOB * wave;
    Ring->AnchoredPosition = {low.x - RING_MARGIN, low.y - RING_MARGIN};
    Ring->SizeDelta = {high.x - low.x + 2 * RING_MARGIN, high.y - low.y + 2 * RING_MARGIN};
    for (Image* side : _ringSides) side->SetColor(UiPalette::GOLD.WithAlpha(0.5f + 0.5f * wave));
    // A wide button (NEW UNIT) is pointed at in its middle, which its labels leave free, so the hand
    // does not cover the row above it.
    const float height = high.y - low.y;
    const float inset = high.x - low.x > 2.5f * height ? 0.5f * height : 6.0f;
    // The hand points down at the button's top edge, a little into it.
    Hand->GetRectTransform()->AnchoredPosition = {top.x, top.y - inset + bob};
}

void FirstBattleTutorialUI::Update() {
    if (!_tutorial) return;
    const FirstBattleStep step = _tutorial->Step();
    // A popup pauses the game and covers the battle: the lesson waits under it, out of sight.
    const bool shown = step != FirstBattleStep::Off && _tutorial->IsPlaying();
    Show(shown);
    if (!shown) return;
    _bobTime += Time::DeltaTime();
    if (LineText) LineText->SetText(_tutorial->Line());
    if (SkipButton) SkipButton->GetGameObject()->SetActive(step != FirstBattleStep::Done);
    PlaceHand();
}
