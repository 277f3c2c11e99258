#include "battle/ResumePopup.h"

#include "battle/GameController.h"
#include "battle/RunSave.h"
#include "battle/WorldController.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

Prefab ResumePopup::Template(UserController& user, SceneLoadingController& sceneLoading,
                             PWPopupController& popups) {
    return {"ResumePopup", [&user, &sceneLoading, &popups](Transform* parent) {
                auto* object = GameObject::Create("ResumePopup", parent);
                object->AddComponent<ResumePopup>(user, sceneLoading, popups);
                return object;
            }};
}

void ResumePopup::Init(Action onComplete) {
    WriteCrashLog("ResumePopup Opened");
    _callback = std::move(onComplete);
    Build();
    LevelText->SetText(Texts::Format("resume.level", {{"level", std::to_string(_user.GetLevel())}}));
}

void ResumePopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), Texts::Get("resume.title"), {900, 760}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    Text* ask =
        UiFactory::CreateLabel("Question", inside, Texts::Get("resume.question"), 48, UiPalette::TEXT_MUTED);
    ask->GetRectTransform()->SetFixed(RectTransform::Top, {800, 80}, {0, -180});
    LevelText =
        UiFactory::CreateLabel("LevelText", inside, "", 80, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    LevelText->GetRectTransform()->SetFixed(RectTransform::Center, {800, 120}, {0, 20});

    Button* resume = UiFactory::CreateButton("ResumeButton", inside, Texts::Get("resume.resume"),
                                             ButtonStyle::Green, {420, 150});
    UiFactory::RectOf(resume)->SetFixed(RectTransform::Bottom, {420, 150}, {0, 80});
    resume->OnClick.Subscribe([this] { OnResumeButtonClicked(); }).Release();
}

void ResumePopup::OnResumeButtonClicked() {
    if (_isDone) return;
    _isDone = true;
    GameController::GameType = GameType::Default;
    _sceneLoading.OpenScene(SceneNames::Gameplay, SceneTransition::Black);
    _popups.CloseActivePopup(true, _callback);
}

void ResumePopup::OnCloseButtonClicked() {
    if (_isDone) return;
    _isDone = true;
    // The run goes and the profile stops being "in a run" in one commit.
    KeyValueStore& store = KeyValueStore::Instance();
    RunSave::Delete(store);
    _user.SetUserInGame(false);
    if (!store.Flush()) Log::Error("Clearing the run state on disk failed; will retry");
    _popups.CloseActivePopup(true, _callback);
}
