#include "shell/MainPageUI.h"

#include "battle/GameController.h"
#include "core/ControllerManager.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/UserController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AnalyticsController.h"

void MainPageUI::Build() {
    Transform* page = &GetTransform();
    Image* crest = UiFactory::CreateIcon("Emblem", page, IconKind::Crown, 360);
    crest->GetRectTransform()->SetFixed(RectTransform::Center, {360, 360}, {0, 360});
    Text* title =
        UiFactory::CreateLabel("GameTitle", page, "VELMORA", 140, UiPalette::Gold, TextAlignH::Center, true);
    title->GetRectTransform()->SetFixed(RectTransform::Center, {1000, 180}, {0, 110});

    PlayButton = UiFactory::CreateButton("PlayButton", page, "PLAY", ButtonStyle::Green, {620, 210});
    UiFactory::RectOf(PlayButton)->SetFixed(RectTransform::Center, {620, 210}, {0, -330});
    UiFactory::ButtonLabel(PlayButton)->FontSize = 96;
    PlayButton->OnClick.Subscribe([this] { OnPlayButtonClicked(); }).Release();
}

void MainPageUI::OnPlayButtonClicked() {
    auto* registry = ControllerManager::Instance;
    if (!registry) return;
    auto* user = registry->UserController;
    if (user) user->IsPlayedGameInSession = true;

    auto& store = KeyValueStore::Instance();
    store.Delete(WORLD_KEY);
    store.Delete(WORLD_HASH_KEY);
    store.Flush();
    Log::Info(std::string(WORLD_KEY) + " clear finished.");

    if (user) {
        user->SetUserInGame(true);
        user->SetRunCount(user->GetRunCount() + 1);
        user->SetLevel(1);
        if (registry->AnalyticsController && user->GetCurrentEpisode() == user->GetHighestEpisode())
            registry->AnalyticsController->SendRunStartEvent(user->GetCurrentEpisode(), user->GetRunCount());
    }
    GameController::GameType = GameType::Default;
    if (registry->SceneLoadingController)
        registry->SceneLoadingController->OpenScene(SceneNames::Gameplay, SceneTransition::Black);
}
