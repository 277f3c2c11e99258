#include "shell/LoadingUI.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shell/ShellTheme.h"
#include "shell/StarterSceneController.h"

void LoadingUI::Awake() {
    _gameReady = StarterSceneController::GameReady.Subscribe([this] {
        _sequence.Kill(false);
        SetFill(1.0f);
    });
}

void LoadingUI::OnDestroy() {
    _gameReady.Reset();
    _sequence.Kill(false);
}

void LoadingUI::Build() {
    GameObject* root = GetGameObject();
    Canvas = root->AddComponent<::Canvas>();
    root->AddComponent<RectTransform>()->SetStretch();

    auto* background = ShellTheme::Panel(root, "Splash", ShellTheme::Background, 0.0f);
    background->GetComponent<RectTransform>()->SetStretch();

    auto* crest = ShellTheme::Icon(root, "Crest", IconKind::Crown, ShellTheme::Gold, {300, 300});
    crest->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {300, 300}, {0, 330});
    auto* title = ShellTheme::Label(root, "Title", "VELMORA", 150, ShellTheme::Gold, true);
    title->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {1000, 200}, {0, 90});
    auto* tagline = ShellTheme::Label(root, "Tagline", "Build your army. Hold the line.", 46, ShellTheme::TextDim);
    tagline->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {1000, 80}, {0, -20});

    // The bar: a frame, and the fill whose width shows progress from the frame's left edge.
    auto* frame = ShellTheme::Panel(root, "LoadingBarFrame", ShellTheme::PanelDark, 24.0f);
    frame->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {BAR_WIDTH + 24, BAR_HEIGHT + 24},
                                                  {0, -420});
    auto* fill = ShellTheme::Panel(frame, "LoadingBar", ShellTheme::Gold, 18.0f);
    LoadingBar = fill->GetComponent<RectTransform>();
    LoadingBar->AnchorMin = LoadingBar->AnchorMax = {0.0f, 0.5f};
    LoadingBar->Pivot = {0.0f, 0.5f};
    LoadingBar->AnchoredPosition = {12.0f, 0.0f};
    LoadingBar->SizeDelta = {0.0f, BAR_HEIGHT};

    auto* text = ShellTheme::Label(root, "LoadingText", "Loading...", 44, ShellTheme::TextLight);
    text->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {800, 70}, {0, -500});
    LoadingText = text->GetComponent<Text>();
}

void LoadingUI::Start() {
    if (LoadingBar) LoadingBar->SizeDelta = {0.0f, BAR_HEIGHT};
    // The default ease, as the bar has always crept.
    _sequence = Tweens::Sequence();
    _sequence.Append(Tweens::FromTo(0.0f, 0.9f, 2.0f, [this](float f) { SetFill(f); }))
        .Append(Tweens::FromTo(0.9f, 0.95f, 2.0f, [this](float f) { SetFill(f); }))
        .Append(Tweens::FromTo(0.95f, 0.99f, 4.0f, [this](float f) { SetFill(f); }));
    _sequence.SetTarget(*GetGameObject());
}

void LoadingUI::SetFill(float fill) {
    if (LoadingBar) LoadingBar->SizeDelta = {fill * BAR_WIDTH, BAR_HEIGHT};
}

float LoadingUI::BarFill() const { return LoadingBar ? LoadingBar->SizeDelta.x / BAR_WIDTH : 0.0f; }
