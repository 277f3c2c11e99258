#include "shell/GameScenes.h"

#include <memory>

#include "battle/ArmyPageUI.h"
#include "battle/BattlefieldGround.h"
#include "battle/CameraController.h"
#include "battle/DungeonMobSpawner.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/LevelController.h"
#include "battle/LevelLibrary.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/PhysicsController.h"
#include "combat/PoolController.h"
#include "core/ControllerManager.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/ConfigController.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/PersistenceSettings.h"
#include "economy/SettingsController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/SettingsPopup.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/ServiceRemoteConfigSource.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/UiFactory.h"
#include "services/AnalyticsController.h"
#include "shell/AutoplayBot.h"
#include "shell/CardHelpPopup.h"
#include "shell/CardInfoPopup.h"
#include "shell/LoadingUI.h"
#include "shell/MainPageUI.h"
#include "shell/MenuSceneController.h"
#include "shell/MenuTopBar.h"
#include "shell/NewCardPopup.h"
#include "shell/SessionController.h"
#include "shell/StarterSceneController.h"
#include "shell/WorkshopHelpPopup.h"
#include "shell/WorkshopInformationPopup.h"

namespace {
std::shared_ptr<AnalyticsService> MakeAnalytics(const GameServiceOptions& options) {
    LocalAnalyticsSettings settings;
    settings.ReadyAfterSeconds = options.AnalyticsReadyAfter;
    settings.Available = !options.AnalyticsUnavailable;
    settings.FetchSeconds = options.RemoteConfigDelay;
    settings.FetchSucceeds = !options.RemoteConfigFails;
    if (!options.RemoteConfigFile.empty()) {
        std::string error;
        if (!LocalAnalyticsService::LoadRemoteValues(options.RemoteConfigFile, settings.RemoteValues, &error))
            Log::Error("Remote configuration file ignored: " + error);
    }
    return std::make_shared<LocalAnalyticsService>(settings);
}
/// A scene's economy takes the catalogue, profile and tuning from the registry and folds the
/// player's cards, potions and workshop levels into its modifiers.
void WireEconomy(EconomyController* economy) {
    auto* registry = ControllerManager::Instance;
    if (!registry) return;
    economy->SetCollaborators(registry->GameResources, registry->UserController, registry->ConfigController);
}
}  // namespace

bool RegisterGameScenes(const GameServiceOptions& options, std::string* error) {
    // Bad design data or build settings stop the game before anything is shown.
    if (auto settings = PersistenceSettings::Load(Paths::DataDir()); !settings) {
        if (error) *error = settings.Error;
        return false;
    }
    GameResources check;
    if (auto loaded = check.Load(Paths::DataDir()); !loaded) {
        if (error) *error = loaded.Error;
        return false;
    }
    if (auto levels = LevelLibrary::Load(Paths::DataDir(), check); !levels) {
        if (error) *error = levels.Error;
        return false;
    }
    SceneManager::Register(SceneNames::Starter,
                           [options](Scene& scene) { GameScenes::BuildStarterScene(scene, options); });
    SceneManager::Register(SceneNames::Menu, [](Scene& scene) { GameScenes::BuildMenuScene(scene); });
    SceneManager::Register(SceneNames::Gameplay, [](Scene& scene) { GameScenes::BuildGameplayScene(scene); });
    return true;
}

namespace GameScenes {

GameObject* BuildRegistry(const GameServiceOptions& options) {
    auto* object = GameObject::Create("ControllerManager");
    auto* registry = object->AddComponent<ControllerManager>();
    if (ControllerManager::Instance != registry) {
        // A registry is already in charge; this copy goes.
        GameObject::Destroy(object);
        return ControllerManager::Instance ? ControllerManager::Instance->GetGameObject() : nullptr;
    }
    object->AddComponent<EventSystem>();

    registry->GameResources = object->AddComponent<GameResources>();
    if (auto loaded = registry->GameResources->Load(Paths::DataDir()); !loaded)
        Log::Error("Design data: " + loaded.Error);
    registry->ConfigController = object->AddComponent<ConfigController>();
    registry->UserController = object->AddComponent<UserController>();
    registry->SettingsController = object->AddComponent<SettingsController>();

    registry->AnalyticsController = object->AddComponent<AnalyticsController>();
    registry->AnalyticsController->SetService(MakeAnalytics(options));
    ConfigController* config = registry->ConfigController;
    UserController* user = registry->UserController;
    registry->AnalyticsController->ConfigDefaults = [config] {
        return ServiceRemoteConfigSource::ToText(config->RemoteConfigDefaultsDictionary);
    };
    registry->AnalyticsController->ApplyConfig = [config](const AnalyticsService& service) {
        ServiceRemoteConfigSource source(service);
        config->UpdateRemoteConfigDefaults(&source);
    };
    registry->AnalyticsController->IsFirstSession = [user] { return user->GetCurrentUser().IsFirstSession; };

    registry->SceneLoadingController = object->AddComponent<SceneLoadingController>();
    registry->SceneLoadingController->BuildOverlay();

    auto* popups = object->AddComponent<PWPopupController>();
    popups->BuildCanvas();
    popups->RegisterBuiltInTemplates();
    popups->Register<WorkshopHelpPopup>(WorkshopHelpPopup::Template());
    popups->Register<WorkshopInformationPopup>(WorkshopInformationPopup::Template());
    popups->Register<CardHelpPopup>(CardHelpPopup::Template());
    popups->Register<NewCardPopup>(NewCardPopup::Template());
    popups->Register<CardInfoPopup>(CardInfoPopup::Template());
    registry->PopupController = popups;

    registry->SessionController = object->AddComponent<SessionController>();
    if (options.Autoplay) object->AddComponent<AutoplayBot>();
    return object;
}

void BuildStarterScene(Scene&, const GameServiceOptions& options) {
    BuildRegistry(options);
    auto* starter = GameObject::Create("StarterSceneController");
    starter->AddComponent<StarterSceneController>();
    auto* loading = GameObject::Create("LoadingCanvas");
    loading->AddComponent<LoadingUI>()->Build();
}

void BuildMenuScene(Scene&) {
    auto* controllers = GameObject::Create("MenuSceneController");
    auto* menu = controllers->AddComponent<MenuSceneController>();
    menu->EconomyController = controllers->AddComponent<EconomyController>();
    WireEconomy(menu->EconomyController);

    Canvas* canvas = UiFactory::CreateCanvas("MenuCanvas");
    Transform* root = &canvas->GetTransform();
    UiFactory::CreateImage("Background", root, UiPalette::Background)->GetRectTransform()->SetStretch();
    RectTransform* safeRect = UiFactory::CreateStretch("SafeArea", root);
    safeRect->GetGameObject()->AddComponent<SafeArea>();
    GameObject* safe = safeRect->GetGameObject();

    auto* top = GameObject::Create("TopBar", &safe->GetTransform());
    top->AddComponent<RectTransform>()->SetHorizontalStretch(1.0f, 140, -90);
    top->AddComponent<MenuTopBar>()->Build();

    auto* page = GameObject::Create("BattlePage", &safe->GetTransform());
    page->AddComponent<RectTransform>()->SetStretch(0, 0, 240, 0);
    page->AddComponent<MainPageUI>()->Build();
}

void BuildGameplayScene(Scene&) {
    auto* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->OrthographicSize = 10.0f;
    camera->BackgroundColor = Color::Rgb8(74, 112, 68);

    auto* controllers = GameObject::Create("GameController");
    auto* game = controllers->AddComponent<GameController>();
    game->WorldController = controllers->AddComponent<WorldController>();
    game->LevelController = controllers->AddComponent<LevelController>();
    game->SpawnController = controllers->AddComponent<SpawnController>();
    game->EconomyController = controllers->AddComponent<EconomyController>();
    WireEconomy(game->EconomyController);
    game->CameraController = cameraObject->AddComponent<CameraController>();
    game->DungeonMobSpawner = controllers->AddComponent<DungeonMobSpawner>();
    game->DungeonMobSpawner->SetLevelController(game->LevelController);
    game->CameraController->CreateWalls();
    GameObject::Create("Battlefield")->AddComponent<BattlefieldGround>();

    // The battlefield: characters and projectiles live under one root; the army forms up at the
    // spawn point near the bottom of the field.
    auto* gameplayRoot = GameObject::Create("Gameplay");
    auto* spawnPoint = GameObject::Create("SpawnPoint", &gameplayRoot->GetTransform());
    spawnPoint->GetTransform().LocalPosition = {0.0f, -8.0f, 0.0f};
    game->SpawnController->BottomBarMargin = 2.2f;
    game->SpawnController->GameplayTransform = &gameplayRoot->GetTransform();
    game->SpawnController->SpawnTransform = &spawnPoint->GetTransform();
    game->SpawnController->Pool = controllers->AddComponent<PoolController>();
    GameObject::Create("PhysicsController")->AddComponent<PhysicsController>();

    auto* hud = GameObject::Create("GameplayCanvas");
    game->GameplayUI = hud->AddComponent<GameplayUI>();
    game->GameplayUI->Build();
    // The field ends where the army panel begins.
    if (game->GameplayUI->ArmyPageUI)
        game->CameraController->BottomMenuRectTransform =
            game->GameplayUI->ArmyPageUI->GetGameObject()->GetComponent<RectTransform>();
}

}  // namespace GameScenes
