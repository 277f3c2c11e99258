#include "shell/GameScenes.h"
#include "platform/text/Texts.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "api/InstallHeader.h"
#include "battle/ArmyPageUI.h"
#include "battle/BattleContext.h"
#include "battle/BattlefieldGround.h"
#include "battle/CameraController.h"
#include "battle/CreativeController.h"
#include "battle/DungeonMobSpawner.h"
#include "battle/EndGamePopup.h"
#include "battle/FirstBattleTutorial.h"
#include "battle/FirstBattleTutorialUI.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/LevelController.h"
#include "battle/LevelLibrary.h"
#include "battle/OfferPopup.h"
#include "battle/ResumePopup.h"
#include "battle/SpawnController.h"
#include "battle/UnitPopup.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/WorldController.h"
#include "combat/PhysicsController.h"
#include "combat/PoolController.h"
#include "combat/UnitPrefabs.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/ConfigController.h"
#include "economy/CurrencyIcons.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/PersistenceSettings.h"
#include "economy/SettingsController.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/SaveNoticeUI.h"
#include "gameui/SettingsPopup.h"
#include "gameui/TabButtonUI.h"
#include "live/DailyTaskPopup.h"
#include "live/DailyTaskUI.h"
#include "live/EpisodePopup.h"
#include "live/EventJoinPopup.h"
#include "platform/core/Expect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Paths.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/log/Log.h"
#include "platform/net/PlatformHttpClient.h"
#include "platform/net/ReachabilityNotifier.h"
#include "platform/render/Camera.h"
#include "platform/services/LocalAdMediationService.h"
#include "platform/services/LocalAnalyticsService.h"
#include "platform/services/LocalAttributionService.h"
#include "platform/services/LocalGameAnalyticsService.h"
#include "platform/services/LocalGamingServicesCore.h"
#include "platform/services/LocalHapticsService.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/LocalSocialService.h"
#include "platform/services/LocalStorePurchasingService.h"
#include "platform/services/ServiceJournal.h"
#include "platform/services/ServiceRemoteConfigSource.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SafeArea.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AdvertisementController.h"
#include "services/AnalyticsController.h"
#include "services/AudioController.h"
#include "services/CloudIdentity.h"
#include "services/CloudSaveController.h"
#include "services/CountryFlagController.h"
#include "services/FlagPainter.h"
#include "services/FunctionsController.h"
#include "services/LevelAnalyticsController.h"
#include "services/NetworkController.h"
#include "services/OnlineServicesSettings.h"
#include "services/ProfileTransfer.h"
#include "services/PurchaseController.h"
#include "services/ServicesCoreController.h"
#include "services/SocialController.h"
#include "services/TrackingController.h"
#include "services/VibrationController.h"
#include "shell/AutoplayBot.h"
#include "shell/CaptureDirector.h"
#include "shell/CardHelpPopup.h"
#include "shell/CardInfoPopup.h"
#include "shell/CardPageUI.h"
#include "shell/CloudChoiceOpener.h"
#include "shell/CloudChoicePopup.h"
#include "shell/CloudSavePopup.h"
#include "shell/ControllerManager.h"
#include "shell/EventsPageUI.h"
#include "shell/LoadingUI.h"
#include "shell/MainPageUI.h"
#include "shell/MenuContext.h"
#include "shell/MenuSceneController.h"
#include "shell/MenuTopBar.h"
#include "shell/NewCardPopup.h"
#include "shell/NotificationController.h"
#include "shell/RunStatisticsPopup.h"
#include "shell/SessionController.h"
#include "shell/StarterSceneController.h"
#include "shell/StorePageUI.h"
#include "shell/TabBarUI.h"
#include "shell/TabElementUI.h"
#include "shell/WorkshopHelpPopup.h"
#include "shell/WorkshopInformationPopup.h"
#include "shell/WorkshopPageUI.h"

namespace {
std::shared_ptr<LocalAnalyticsService> MakeAnalytics(const GameServiceOptions& options,
                                                     const OnlineServicesSettings& online) {
    LocalAnalyticsSettings settings;
    settings.ReadyAfterSeconds = options.AnalyticsReadyAfter;
    settings.Available = !options.AnalyticsUnavailable;
    settings.FetchSeconds = options.RemoteConfigDelay;
    settings.FetchSucceeds = !options.RemoteConfigFails;
    if (!options.RemoteConfigFile.empty()) {
        std::string error;
        if (!LocalAnalyticsService::LoadRemoteValues(options.RemoteConfigFile, settings.RemoteValues, &error))
            Log::Notice("Remote configuration file ignored: " + error);
    }
    settings.BackendHost = online.BackendHost;
    settings.BatchSize = online.AnalyticsBatchSize;
    settings.BatchSeconds = online.AnalyticsBatchSeconds;
    return std::make_shared<LocalAnalyticsService>(settings);
}
std::shared_ptr<NotificationService> MakeNotifications(const GameServiceOptions& options) {
    LocalNotificationSettings settings =
        LocalNotificationService::LoadSettings(Paths::DataDir() + "/settings/services.json");
    if (options.NotificationsGranted >= 0) settings.PermissionGranted = options.NotificationsGranted != 0;
    settings.SoundFolder = Paths::SaveDir();
    if (!settings.SoundFolder.empty()) NotificationController::WriteNotificationSound(settings.SoundFolder);
    return std::make_shared<LocalNotificationService>(settings);
}
std::shared_ptr<HapticsService> MakeHaptics(const GameServiceOptions& options) {
    auto haptics = std::make_shared<LocalHapticsService>();
    if (options.Rumble) haptics->SetRumble(options.Rumble);
    return haptics;
}
LocalAdSettings AdSettings(const GameServiceOptions& options) {
    LocalAdSettings settings;
    std::vector<std::string> problems;
    LocalAdMediationService::LoadSettings(Paths::DataDir() + "/settings/services.json", settings, &problems);
    for (const std::string& problem : problems) Log::Error("Ad settings: " + problem);
    auto everyKind = [&settings](auto apply) {
        apply(settings.Rewarded);
        apply(settings.Interstitial);
        apply(settings.Banner);
    };
    if (options.AdsStartAfter) settings.StartSeconds = *options.AdsStartAfter;
    if (options.AdsFill) everyKind([&](LocalAdKindSettings& k) { k.Fill = *options.AdsFill; });
    if (options.AdsRewardedFill) settings.Rewarded.Fill = *options.AdsRewardedFill;
    if (options.AdsInterstitialFill) settings.Interstitial.Fill = *options.AdsInterstitialFill;
    if (options.AdsLatency) everyKind([&](LocalAdKindSettings& k) { k.LoadSeconds = *options.AdsLatency; });
    if (options.AdsFailDisplay)
        everyKind([&](LocalAdKindSettings& k) { k.FailDisplay = *options.AdsFailDisplay; });
    if (options.AdsRevenue) everyKind([&](LocalAdKindSettings& k) { k.Revenue = *options.AdsRevenue; });
    settings.AutoClose = options.AdsAutoClose;
    return settings;
}
LocalStoreSettings StoreSettings(const GameServiceOptions& options) {
    LocalStoreSettings settings;
    std::vector<std::string> problems;
    LocalStorePurchasingService::LoadSettings(Paths::DataDir() + "/settings/services.json", settings,
                                              &problems);
    for (const std::string& problem : problems) Log::Error("Store settings: " + problem);
    if (!options.StoreAutoAnswer) settings.SheetAnswer = LocalStoreSettings::Answer::Ask;
    if (options.StoreAnswer) {
        if (auto answer = LocalStoreSettings::ParseAnswer(*options.StoreAnswer))
            settings.SheetAnswer = *answer;
    }
    if (options.StoreNext) {
        if (auto next = LocalStoreSettings::ParseOutcome(*options.StoreNext)) settings.NextPurchase = *next;
    }
    if (options.StoreInitSeconds) settings.InitSeconds = *options.StoreInitSeconds;
    if (options.StoreInitFails) settings.InitSucceeds = false;
    settings.Folder = options.StoreFolder;
    return settings;
}
/// The app-wide part of what the menu's pages and popups are made with.
MenuContext AppContext(const ControllerManager& registry) {
    MenuContext context;
    context.UserController = registry.UserController;
    context.GameResources = registry.GameResources;
    context.PopupController = registry.PopupController;
    context.ConfigController = registry.ConfigController;
    context.SceneLoadingController = registry.SceneLoadingController;
    context.SettingsController = registry.SettingsController;
    context.AudioController = registry.AudioController;
    context.AdvertisementController = registry.AdvertisementController;
    context.AnalyticsController = registry.AnalyticsController;
    context.VibrationController = registry.VibrationController;
    context.NetworkController = registry.NetworkController;
    context.PurchaseController = registry.PurchaseController;
    context.PurchaseRestorer = registry.PurchaseRestorer;
    VELMORA_EXPECT(context.IsWired(), "the menu's app-wide controllers");
    return context;
}
/// A scene's economy takes the catalogue, profile and tuning from the registry and folds the
/// player's cards, potions and workshop levels into its modifiers.
void WireEconomy(EconomyController* economy) {
    auto* registry = ControllerManager::Instance;
    if (!registry) return;
    economy->SetCollaborators(registry->GameResources, registry->UserController, registry->ConfigController);
    economy->SetOrderMultiplierSwitch([] {
        const CreativeController* creative = CreativeController::Active();
        return creative && creative->IsOrderMultiplierDisabled();
    });
}
}  // namespace

// Runs three checks and registers nothing until all have passed, so a failed call leaves the scene
// list as it was. The caller may pass a null error pointer and then learns only that the check
// failed.
bool RegisterGameScenes(const GameServiceOptions& options, std::string* error) {
    // Bad design data or build settings stop the game before anything is shown.
    if (auto settings = PersistenceSettings::Load(Paths::DataDir()); !settings) {
        if (error) *error = settings.Error;
        return false;
    }
    // A temporary copy used for checking alone; the registry loads its own later. It must be
    // loaded before the level check, which is given these resources to work with.
    GameResources check;
    if (auto loaded = check.Load(Paths::DataDir()); !loaded) {
        if (error) *error = loaded.Error;
        return false;
    }
    if (auto levels = LevelLibrary::Load(Paths::DataDir(), check); !levels) {
        if (error) *error = levels.Error;
        return false;
    }
    // The options are captured by value because the builder runs when the scene is loaded, by
    // which time the caller's object may be gone. The other two builders need no options, since
    // they use the registry made here.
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

    OnlineServicesSettings online = OnlineServicesSettings::Load(Paths::DataDir());
    if (!options.BackendUrl.empty()) online.BackendHost = options.BackendUrl;
    registry->Journal =
        options.JournalFolder.empty()
            ? std::make_shared<ServiceJournal>()
            : std::make_shared<ServiceJournal>(options.JournalFolder + "/" + ServiceJournal::FILE_NAME);
    if (!registry->Journal->FileError().empty())
        Log::Error("Service journal: " + registry->Journal->FileError());
    const auto& journal = registry->Journal;
    HttpClientSettings httpSettings;
    httpSettings.MaxBodyBytes = online.MaxBodyBytes;
    httpSettings.MaxRedirects = online.MaxRedirects;
    httpSettings.Offline = options.Offline;
    auto http = std::make_shared<PlatformHttpClient>(httpSettings);

    // In the start-up order of the registry's controllers.
    registry->AnalyticsController = object->AddComponent<AnalyticsController>();
    auto analytics = MakeAnalytics(options, online);
    analytics->SetJournal(journal);
    analytics->SetHttpClient(http);
    registry->AnalyticsController->SetService(analytics);

    registry->SocialController = object->AddComponent<SocialController>();
    LocalSocialSettings social;
    social.InitSeconds = online.SocialInitSeconds;
    social.InitSucceeds = online.SocialInitSucceeds;
    registry->SocialController->SetService(std::make_shared<LocalSocialService>(social, journal));

    // A profile the player chose on another device's behalf replaces this one before it is read.
    if (std::string why; !ProfileTransfer::ApplyPending(KeyValueStore::Instance(), &why))
        Log::Error("The chosen saved progress could not be loaded: " + why);
    registry->UserController = object->AddComponent<UserController>();
    registry->ConfigController = object->AddComponent<ConfigController>();
    if (options.InterstitialFillDefault) {
        registry->ConfigController->IsInterstitialFillEnabled = true;
        registry->ConfigController->RemoteConfigDefaultsDictionary[ConfigController::INTERSTITIAL_FILL_KEY] =
            true;
    }
    // The reports name this install (its random id, never its secret), so the backend can limit each
    // install on its own; the identity is the one cloud save keeps.
    std::string installId;
    if (std::optional<CloudIdentity> identity = CloudIdentity::LoadOrCreate(KeyValueStore::Instance()))
        installId = identity->InstallId();
    if (!installId.empty()) analytics->SetBatchHeader(InstallHeader::NAME, installId);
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
    registry->SettingsController = object->AddComponent<SettingsController>();
    registry->AudioController = object->AddComponent<AudioController>();
    AudioController::SetShared(registry->AudioController);

    auto* popups = object->AddComponent<PWPopupController>(*registry->AnalyticsController);
    popups->BuildCanvas();
    popups->Register<ResumePopup>(
        ResumePopup::Template(*registry->UserController, *registry->SceneLoadingController, *popups));
    registry->PopupController = popups;

    const LocalAdSettings ads = AdSettings(options);
    registry->AdvertisementController =
        object->AddComponent<AdvertisementController>(*config, *registry->AnalyticsController);
    // Social hears the ad SDK start before attribution does.
    registry->SocialController->SetCollaborators(*registry->AdvertisementController);
    registry->AdvertisementController->SetService(std::make_shared<LocalAdMediationService>(ads));
    registry->AdvertisementController->SdkKey = ads.SdkKey;
    registry->AdvertisementController->InterstitialAdUnitId = ads.InterstitialAdUnitId;
    registry->AdvertisementController->RewardedAdUnitId = ads.RewardedAdUnitId;
    registry->AdvertisementController->BannerAdUnitId = ads.BannerAdUnitId;
    registry->VibrationController =
        object->AddComponent<VibrationController>(*registry->SettingsController, *config);
    registry->VibrationController->SetService(MakeHaptics(options));

    registry->NetworkController =
        object->AddComponent<NetworkController>(*user, *registry->AnalyticsController, *config);
    registry->NetworkController->SetHttpClient(http);
    registry->NetworkController->SetHosts(online.BackendHost, online.ConversionHost);
    registry->NetworkController->SetInstallId(installId);
    ReachabilitySettings reachability;
    reachability.IntervalSeconds = online.ReachabilityIntervalSeconds;
    reachability.TimeoutMs = online.ReachabilityTimeoutMs;
    reachability.ForcedOffline = options.Offline;
    registry->NetworkController->SetReachability(reachability);
    NetworkController* network = registry->NetworkController;
    user->SetConnectionProbe([network] { return network->IsConnected; });
    auto* cloud =
        object->AddComponent<CloudSaveController>(KeyValueStore::Instance(), http, online.BackendHost);

    registry->NotificationController = object->AddComponent<NotificationController>();
    registry->NotificationController->SetService(MakeNotifications(options));

    registry->TrackingController = object->AddComponent<TrackingController>(
        *registry->AnalyticsController, *network, *registry->AdvertisementController);
    registry->TrackingController->SetService(std::make_shared<LocalAttributionService>(journal));
    registry->TrackingController->SetTokens(online.AppToken, online.EventTokens, online.PurchaseToken);

    registry->CountryFlagController = object->AddComponent<CountryFlagController>();
    registry->CountryFlagController->CountryFlagSprites = FlagPainter::PaintAll();
    registry->CountryFlagController->UnknownFlag =
        std::make_shared<const PixelImage>(FlagPainter::PaintUnknown());

    registry->LevelAnalyticsController = object->AddComponent<LevelAnalyticsController>(*user);
    registry->LevelAnalyticsController->SetService(std::make_shared<LocalGameAnalyticsService>(journal));

    registry->SessionController =
        object->AddComponent<SessionController>(*user, *registry->AnalyticsController);
    registry->FunctionsController = object->AddComponent<FunctionsController>(*user, *network);
    registry->AnalyticsController->SetCollaborators(*registry->SocialController, *user,
                                                    *registry->AdvertisementController,
                                                    *registry->LevelAnalyticsController);

    registry->GameResources = object->AddComponent<GameResources>();
    if (auto loaded = registry->GameResources->Load(Paths::DataDir()); !loaded)
        Log::Error("Design data: " + loaded.Error);
    UnitPrefabs::Build(*registry->GameResources);
    user->SetResources(registry->GameResources);
    // The capture mode exists only in a capture build, which hands its settings in.
    if (options.Capture)
        CreativeController::Install(*object, *popups, *registry->GameResources,
                                    *registry->SceneLoadingController, *options.Capture);

    registry->ServicesCoreController = object->AddComponent<ServicesCoreController>();
    registry->ServicesCoreController->environment = online.ServicesEnvironment;
    LocalGamingServicesSettings core;
    core.InitSeconds = online.ServicesInitSeconds;
    core.InitSucceeds = online.ServicesInitSucceeds;
    registry->ServicesCoreController->SetService(std::make_shared<LocalGamingServicesCore>(core, journal));
    registry->PurchaseController = object->AddComponent<PurchaseController>(
        *registry->TrackingController, *user, *registry->ServicesCoreController);
    registry->PurchaseController->SetService(
        std::make_shared<LocalStorePurchasingService>(StoreSettings(options), journal));
    registry->PurchaseRestorer = registry->PurchaseController;
    // The popups of the menu and the live features, made with what they use, now that it all exists.
    popups->RegisterBuiltInTemplates(*registry->SettingsController, *user, registry->PurchaseRestorer);
    const MenuContext app = AppContext(*registry);
    GameResources& resources = *registry->GameResources;
    popups->Register<EpisodePopup>(EpisodePopup::Template(*user, resources));
    popups->Register<WorkshopHelpPopup>(WorkshopHelpPopup::Template(app));
    popups->Register<CardHelpPopup>(CardHelpPopup::Template(app));
    popups->Register<RunStatisticsPopup>(RunStatisticsPopup::Template(app));
    popups->Register<CloudChoicePopup>(CloudChoicePopup::Template(*cloud, KeyValueStore::Instance()));
    object->AddComponent<CloudChoiceOpener>(*cloud, *popups);
    // A progress the player takes there loads by running the start-up again.
    popups->Register<CloudSavePopup>(CloudSavePopup::Template(*cloud, KeyValueStore::Instance(), [] {
        if (ControllerManager* current = ControllerManager::Instance) current->RestartGame();
    }));
    registry->CloudSectionOpener =
        SettingsPopup::CloudSectionRequested.Subscribe([popups] { popups->Show<CloudSavePopup>(nullptr); });
    popups->Register<WorkshopInformationPopup>(WorkshopInformationPopup::Template(app));
    popups->Register<NewCardPopup>(NewCardPopup::Template(app));
    popups->Register<CardInfoPopup>(CardInfoPopup::Template(app));
    popups->Register<DailyTaskPopup>(DailyTaskPopup::Template(*user, resources));
    popups->Register<EventJoinPopup>(EventJoinPopup::Template(
        *user, resources, *registry->SceneLoadingController, *registry->AdvertisementController));

    if (options.Autoplay) {
        auto* bot = object->AddComponent<AutoplayBot>(app);
        bot->BattleGold = options.AutoplayGold;
        bot->BuyProduct = options.AutoplayBuy;
    }
    if (options.CaptureDirector) object->AddComponent<CaptureDirector>(app);
    // The registry's last set-up step: connectivity tracking.
    registry->NetworkController->Init();
    return object;
}

void BuildStarterScene(Scene&, const GameServiceOptions& options) {
    BuildRegistry(options);
    ControllerManager* registry = ControllerManager::Instance;
    if (!VELMORA_EXPECT(registry, "a controller registry for the start-up")) return;
    auto* starter = GameObject::Create("StarterSceneController");
    auto* sequence = starter->AddComponent<StarterSceneController>(StarterCollaborators{
        *registry->UserController, *registry->GameResources, *registry->AdvertisementController,
        *registry->SessionController, *registry->FunctionsController, *registry->AnalyticsController,
        *registry->ConfigController, *registry->SceneLoadingController});
    auto* loading = GameObject::Create("LoadingCanvas");
    auto* loadingUi = loading->AddComponent<LoadingUI>();
    loadingUi->Build();
    loadingUi->ListenTo(*sequence);
}

void BuildMenuScene(Scene&) {
    ControllerManager* registry = ControllerManager::Instance;
    if (!VELMORA_EXPECT(registry, "a controller registry for the menu")) return;
    MenuContext context = AppContext(*registry);
    auto* controllers = GameObject::Create("MenuSceneController");
    auto* menu = controllers->AddComponent<MenuSceneController>(context);
    menu->EconomyController = controllers->AddComponent<EconomyController>();
    WireEconomy(menu->EconomyController);
    context.EconomyController = menu->EconomyController;

    Canvas* canvas = UiFactory::CreateCanvas("MenuCanvas");
    Transform* root = &canvas->GetTransform();
    UiFactory::CreateImage("Background", root, UiPalette::BACKGROUND)->GetRectTransform()->SetStretch();
    RectTransform* safeRect = UiFactory::CreateStretch("SafeArea", root);
    safeRect->GetGameObject()->AddComponent<SafeArea>();
    GameObject* safe = safeRect->GetGameObject();

    // The pages, in tab order, fill the space between the page title under the top bar and the tab bar.
    auto* pages = GameObject::Create("Pages", &safe->GetTransform());
    pages->AddComponent<RectTransform>()->SetStretch(0, 0, 330, TAB_BAR_HEIGHT);
    std::vector<CanvasGroup*> pageGroups;
    auto addPage = [&](const char* name) {
        auto* page = GameObject::Create(name, &pages->GetTransform());
        page->AddComponent<RectTransform>()->SetStretch();
        pageGroups.push_back(page->AddComponent<CanvasGroup>());
        return page;
    };
    menu->StorePageUI = addPage("StorePage")->AddComponent<StorePageUI>(context);
    menu->StorePageUI->Build();
    menu->CardPageUI = addPage("CardsPage")->AddComponent<CardPageUI>(context);
    menu->CardPageUI->Build();
    auto* mainPage = addPage("BattlePage")->AddComponent<MainPageUI>(context);
    mainPage->Build(menu->EconomyController);
    menu->WorkshopPageUI = addPage("WorkshopPage")->AddComponent<WorkshopPageUI>(context);
    menu->WorkshopPageUI->Build();
    menu->EventsPageUI = addPage("EventsPage")->AddComponent<EventsPageUI>(context);
    menu->EventsPageUI->Build();

    auto* top = GameObject::Create("TopBar", &safe->GetTransform());
    top->AddComponent<RectTransform>()->SetHorizontalStretch(1.0f, 140, -90);
    auto* topBar = top->AddComponent<MenuTopBar>(context);
    topBar->Build();

    TabBarUI* bar =
        BuildTabBar(context, &safe->GetTransform(), pageGroups, menu->StorePageUI->ContentTransform);
    bar->ListenTo(*menu->CardPageUI);
    topBar->ListenTo(*bar);
    mainPage->ListenTo(*bar);
    // The store tab's badge: free gems or videos are waiting.
    if (!bar->Items.empty()) {
        Image* badge = UiFactory::CreatePanel("TabBarRewardedNotification",
                                              &bar->Items[TabBarUI::STORE_TAB]->GetTransform(),
                                              Color::Rgb8(232, 60, 60), 20.0f);
        badge->GetRectTransform()->SetFixed(RectTransform::TopRight, {40, 40}, {-22, -16});
        badge->RaycastTarget = false;
        badge->GetGameObject()->SetActive(false);
        menu->StorePageUI->TabBarRewardedNotification = badge->GetGameObject();
    }
    SaveNoticeUI::Create();
}

TabBarUI* BuildTabBar(const MenuContext& context, Transform* parent, const std::vector<CanvasGroup*>& pages,
                      RectTransform* storeContent) {
    // The menu canvas is laid out for a 1080-unit wide screen.
    constexpr float BAR_WIDTH = 1080.0f;
    constexpr float HINT_WIDTH = 460.0f;
    static const IconKind ICONS[TabBarUI::TAB_COUNT] = {CurrencyIcon(Currency::Gem), IconKind::Star,
                                                        IconKind::Play, IconKind::Cog, IconKind::Lightning};
    static const char* const HINTS[TabBarUI::TAB_COUNT] = {"", "menu.tab.cards.locked", "", "",
                                                           "menu.tab.events.locked"};
    Image* barImage = UiFactory::CreateImage("TabBar", parent, UiPalette::BACKGROUND_DEEP);
    barImage->GetRectTransform()->SetHorizontalStretch(0.0f, TAB_BAR_HEIGHT, 0);
    auto* bar = barImage->GetGameObject()->AddComponent<TabBarUI>(context);
    bar->Pages = pages;
    bar->StoreContentTransform = storeContent;
    Transform* barTransform = &barImage->GetTransform();
    for (int i = 0; i < TabBarUI::TAB_COUNT; ++i) {
        RectTransform* item = UiFactory::CreateRect("Item" + std::to_string(i), barTransform);
        item->AnchorMin = {static_cast<float>(i) / TabBarUI::TAB_COUNT, 0.0f};
        item->AnchorMax = {static_cast<float>(i + 1) / TabBarUI::TAB_COUNT, 1.0f};
        item->Pivot = {0.5f, 0.5f};
        item->SizeDelta = {0, 0};
        item->AnchoredPosition = {0, 0};
        Transform* inside = &item->GetTransform();

        const std::string title = TabBarUI::PageTitle(i);
        Button* button = UiFactory::CreateButton("Tab" + std::to_string(i), inside, "", ButtonStyle::Blue,
                                                 {196, TAB_BAR_HEIGHT - 24});
        UiFactory::RectOf(button)->SetStretch(8, 8, 12, 12);
        button->GetGameObject()->AddComponent<TabButtonUI>();
        button->OnClick.Subscribe([bar, i] { bar->TabBarSelected(i); }).Release();
        auto* tab = button->GetGameObject()->AddComponent<TabElementUI>();
        Transform* face = &UiFactory::ButtonFace(button)->GetTransform();
        auto look = [&](const char* name, IconKind icon, Color color) {
            RectTransform* group = UiFactory::CreateStretch(name, face);
            Image* image = UiFactory::CreateIcon("Icon", &group->GetTransform(), icon, 80);
            image->GetRectTransform()->SetFixed(RectTransform::Top, {80, 80}, {0, -14});
            Text* label = UiFactory::CreateLabel("Title", &group->GetTransform(), title, 24, color,
                                                 TextAlignH::Center, true);
            label->GetRectTransform()->SetHorizontalStretch(0.0f, 52, 6, 4, 4);
            UiFactory::FitLine(label);
            return group->GetGameObject();
        };
        tab->UnlockedParent = look("UnlockedParent", ICONS[i], UiPalette::TEXT_WHITE);
        tab->LockedParent = look("LockedParent", IconKind::Lock, UiPalette::TEXT_MUTED);
        tab->LockedParent->SetActive(false);

        Image* hand = UiFactory::CreateIcon("TutorialHand", inside, IconKind::PointingHand, 120);
        hand->GetRectTransform()->SetFixed(RectTransform::Top, {120, 120}, {0, 20});
        hand->RaycastTarget = false;
        hand->GetGameObject()->SetActive(false);
        tab->TutorialHandRectTransform = hand->GetRectTransform();

        Text* hint = UiFactory::CreateLabel("UnlockInfoText", inside, *HINTS[i] ? Texts::Get(HINTS[i]) : "",
                                            40, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
        // The hint rises above its tab, kept inside the bar at the two ends.
        const float center = (static_cast<float>(i) + 0.5f) * BAR_WIDTH / TabBarUI::TAB_COUNT;
        const float half = HINT_WIDTH / 2 + 12;
        const float shift = std::clamp(center, half, BAR_WIDTH - half) - center;
        hint->GetRectTransform()->SetFixed(RectTransform::Bottom, {HINT_WIDTH, 60},
                                           {shift, TabBarUI::HINT_START_Y});
        hint->BestFit = true;
        hint->Wrap = false;
        hint->RaycastTarget = false;
        hint->SetColor({1.0f, 0.1254902f, 0.1254902f, 0.0f});

        bar->Items.push_back(item);
        bar->Tabs.push_back(tab);
        bar->UnlockInfoRectTransforms.push_back(hint->GetRectTransform());
        bar->UnlockInfoTexts.push_back(hint);
    }
    // The highlight: a gold strip along the top of the selected tab.
    Image* selected = UiFactory::CreateImage("Selected", &bar->Items[TabBarUI::BATTLE_TAB]->GetTransform(),
                                             UiPalette::GOLD);
    selected->GetRectTransform()->SetHorizontalStretch(1.0f, 10, 0);
    selected->RaycastTarget = false;
    bar->SelectedRectTransform = selected->GetRectTransform();
    return bar;
}

BattleContext BattleContextOf(const ControllerManager& registry) {
    BattleContext context;
    context.UserController = registry.UserController;
    context.GameResources = registry.GameResources;
    context.ConfigController = registry.ConfigController;
    context.PopupController = registry.PopupController;
    context.SceneLoadingController = registry.SceneLoadingController;
    context.AdvertisementController = registry.AdvertisementController;
    context.SettingsController = registry.SettingsController;
    context.AnalyticsController = registry.AnalyticsController;
    context.LevelAnalyticsController = registry.LevelAnalyticsController;
    context.NetworkController = registry.NetworkController;
    return context;
}

void BuildGameplayScene(Scene&) {
    // The one place the battle takes its app-wide collaborators from the registry.
    const auto* registry = ControllerManager::Instance;
    if (!VELMORA_EXPECT(registry, "the gameplay scene is built without the controller registry")) return;
    auto context = std::make_shared<BattleContext>(BattleContextOf(*registry));
    if (!VELMORA_EXPECT(context->UserController && context->GameResources && context->ConfigController &&
                            context->PopupController && context->SceneLoadingController &&
                            context->AdvertisementController,
                        "the registry lacks a controller the battle uses"))
        return;

    // The battle's own popup kinds.
    context->PopupController->Register<EndGamePopup>(EndGamePopup::Template(context));
    context->PopupController->Register<OfferPopup>(OfferPopup::Template(context));
    context->PopupController->Register<UnlockUnitPopup>(UnlockUnitPopup::Template(context));
    context->PopupController->Register<UnitPopup>(UnitPopup::Template(context));
    auto* cameraObject = GameObject::Create("Main Camera");
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->OrthographicSize = 10.0f;
    camera->BackgroundColor = Color::Rgb8(74, 112, 68);

    auto* controllers = GameObject::Create("GameController");
    auto* game = controllers->AddComponent<GameController>(context);
    game->WorldController = controllers->AddComponent<WorldController>(context);
    game->LevelController = controllers->AddComponent<LevelController>(context);
    game->WorldController->ListenTo(*game->LevelController);
    game->SpawnController = controllers->AddComponent<SpawnController>(context);
    game->EconomyController = controllers->AddComponent<EconomyController>();
    WireEconomy(game->EconomyController);
    game->CameraController = cameraObject->AddComponent<CameraController>();
    game->DungeonMobSpawner = controllers->AddComponent<DungeonMobSpawner>(context);
    game->DungeonMobSpawner->SetLevelController(game->LevelController);
    game->CameraController->CreateWalls();
    context->GameController = game;
    context->WorldController = game->WorldController;
    context->LevelController = game->LevelController;
    context->SpawnController = game->SpawnController;
    context->EconomyController = game->EconomyController;
    context->CameraController = game->CameraController;
    context->DungeonMobSpawner = game->DungeonMobSpawner;
    // A headless autoplay run's bot plays this battle.
    if (auto* bot = registry->GetGameObject()->GetComponent<AutoplayBot>()) bot->SetBattle(context);
    GameObject::Create("Battlefield")->AddComponent<BattlefieldGround>(context);

    // The battlefield: characters and projectiles live under one root; the army forms up at the
    // spawn point near the bottom of the field.
    auto* gameplayRoot = GameObject::Create("Gameplay");
    auto* spawnPoint = GameObject::Create("SpawnPoint", &gameplayRoot->GetTransform());
    spawnPoint->GetTransform().SetLocalPosition({0.0f, -8.0f, 0.0f});
    game->SpawnController->BottomBarMargin = 2.2f;
    game->SpawnController->GameplayTransform = &gameplayRoot->GetTransform();
    game->SpawnController->SpawnTransform = &spawnPoint->GetTransform();
    game->SpawnController->Pool = controllers->AddComponent<PoolController>();
    GameObject::Create("PhysicsController")
        ->AddComponent<PhysicsController>()
        ->SetGameSpeed(game->EconomyController->GameSpeed);

    auto* hud = GameObject::Create("GameplayCanvas");
    game->GameplayUI = hud->AddComponent<GameplayUI>(context);
    context->GameplayUI = game->GameplayUI;
    game->GameplayUI->Build();
    GameObject* slot = game->GameplayUI->DailyTaskSlot;
    if (slot && VELMORA_EXPECT(registry, "a controller registry for the daily tasks")) {
        auto* daily = slot->AddComponent<DailyTaskUI>(*registry->UserController, *registry->ConfigController,
                                                      *registry->GameResources, *registry->PopupController,
                                                      *registry->AdvertisementController);
        daily->Build();
        game->GameplayUI->DailyTaskUI = daily;
    }
    // The first battle's lesson, drawn over the HUD.
    auto* tutorial = controllers->AddComponent<FirstBattleTutorial>(context);
    GameObject::Create("FirstBattleTutorialCanvas")->AddComponent<FirstBattleTutorialUI>()->Build(tutorial);
    // The field ends where the army panel begins.
    if (game->GameplayUI->ArmyPageUI)
        game->CameraController->BottomMenuRectTransform =
            game->GameplayUI->ArmyPageUI->GetGameObject()->GetComponent<RectTransform>();
    // ...and is framed below the top bar.
    if (game->GameplayUI->TopBarParent)
        game->CameraController->TopBarRectTransform =
            game->GameplayUI->TopBarParent->GetComponent<RectTransform>();
    SaveNoticeUI::Create();
}

}  // namespace GameScenes
