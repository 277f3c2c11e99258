#include "shell/LoadingUI.h"
#include "platform/text/Texts.h"

#include "economy/CurrencyIcons.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "shell/StarterSceneController.h"

void LoadingUI::ListenTo(StarterSceneController& starter) {
    _gameReady = starter.GameReady.Subscribe([this] {
        _sequence.Kill(false);
        SetFill(1.0f);
    });
}

void LoadingUI::OnDestroy() {
    // The subscription and the tween both hold callbacks that capture this, so they end with the
    // component.
    _gameReady.Reset();
    _sequence.Kill(false);
}

void LoadingUI::Build() {
    GameObject* root = GetGameObject();
    Canvas = root->AddComponent<::Canvas>();
    root->AddComponent<RectTransform>()->SetStretch();
    Transform* t = &root->GetTransform();

    UiFactory::CreateImage("Splash", t, UiPalette::BACKGROUND)->GetRectTransform()->SetStretch();
    Image* crest = UiFactory::CreateIcon("Crest", t, CurrencyIcon(Currency::Crown), 300);
    crest->GetRectTransform()->SetFixed(RectTransform::Center, {300, 300}, {0, 330});
    Text* title =
        UiFactory::CreateLabel("Title", t, "VELMORA", 150, UiPalette::GOLD, TextAlignH::Center, true);
    title->GetRectTransform()->SetFixed(RectTransform::Center, {1000, 200}, {0, 90});
    Text* tagline =
        UiFactory::CreateLabel("Tagline", t, Texts::Get("loading.tagline"), 46, UiPalette::TEXT_MUTED);
    tagline->GetRectTransform()->SetFixed(RectTransform::Center, {1000, 80}, {0, -20});

    // The bar: a frame, and the fill whose width shows progress from the frame's left edge.
    Image* frame = UiFactory::CreatePanel("LoadingBarFrame", t, UiPalette::PANEL_INSET, 24.0f);
    frame->GetRectTransform()->SetFixed(RectTransform::Center, {BAR_WIDTH + 24, BAR_HEIGHT + 24}, {0, -420});
    Image* fill = UiFactory::CreateImage("LoadingBar", &frame->GetTransform(), UiPalette::GOLD);
    fill->Shape = ImageShape::Rounded;
    fill->CornerRadius = BAR_HEIGHT * 0.5f;
    LoadingBar = fill->GetRectTransform();
    LoadingBar->AnchorMin = LoadingBar->AnchorMax = {0.0f, 0.5f};
    LoadingBar->Pivot = {0.0f, 0.5f};
    LoadingBar->AnchoredPosition = {12.0f, 0.0f};
    LoadingBar->SizeDelta = {0.0f, BAR_HEIGHT};

    LoadingText =
        UiFactory::CreateLabel("LoadingText", t, Texts::Get("loading.loading"), 44, UiPalette::TEXT_WHITE);
    LoadingText->GetRectTransform()->SetFixed(RectTransform::Center, {800, 70}, {0, -500});
}

void LoadingUI::Start() {
    if (LoadingBar) LoadingBar->SizeDelta = {0.0f, BAR_HEIGHT};
    // The default ease, as the bar has always crept.
    _sequence = Tweens::Sequence();
    // Each step is slower: 0.9 in 2 seconds, 0.05 in 2 more, then 0.04 in 4. After 8 seconds the
    // bar waits at 0.99.
    _sequence.Append(Tweens::FromTo(0.0f, 0.9f, 2.0f, [this](float f) { SetFill(f); }))
        .Append(Tweens::FromTo(0.9f, 0.95f, 2.0f, [this](float f) { SetFill(f); }))
        .Append(Tweens::FromTo(0.95f, 0.99f, 4.0f, [this](float f) { SetFill(f); }));
    _sequence.SetTarget(*GetGameObject());
}

void LoadingUI::SetFill(float fill) {
    if (LoadingBar) LoadingBar->SizeDelta = {fill * BAR_WIDTH, BAR_HEIGHT};
}

float LoadingUI::BarFill() const {
    return LoadingBar ? LoadingBar->SizeDelta.x / BAR_WIDTH : 0.0f;
}
