// Every screen of the game laid out at each text scale the settings offer and on a small, a middle
// and a tall phone: the menu's pages, the battle HUD with a two-kind army panel, and every popup a
// player can meet. A label that overlaps another, reaches outside its box or the screen, or splits
// a word fails the test, named by its path; so does a label that does not grow with the text scale.
// Each screen is built once per size and scale and read back without drawing a frame. The texts
// come from the screens themselves, so every language the game ships runs the same table.

#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "GameTestSupport.h"
#include "battle/EndGamePopup.h"
#include "battle/GameController.h"
#include "battle/OfferPopup.h"
#include "battle/UnitPopup.h"
#include "battle/UnlockUnitPopup.h"
#include "battle/WorldController.h"
#include "economy/BigAmount.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/SettingsController.h"
#include "economy/StoreHash.h"
#include "economy/UserController.h"
#include "gameui/MenuSettingsPopup.h"
#include "gameui/PWPopupController.h"
#include "gameui/Popup.h"
#include "gameui/RateUsPopup.h"
#include "gameui/SettingsPopup.h"
#include "live/DailyTaskPopup.h"
#include "live/EventJoinPopup.h"
#include "platform/core/DisplayOptions.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/sdl/SoftwareCanvas.h"
#include "platform/text/Texts.h"
#include "platform/ui/LayoutAudit.h"
#include "platform/ui/UiDriver.h"
#include "shell/CardHelpPopup.h"
#include "shell/CardInfoPopup.h"
#include "shell/CloudChoicePopup.h"
#include "shell/CloudSavePopup.h"
#include "shell/NewCardPopup.h"
#include "shell/RunStatisticsPopup.h"
#include "shell/TabBarUI.h"
#include "shell/WorkshopHelpPopup.h"
#include "shell/WorkshopInformationPopup.h"

namespace {
struct ScreenSize {
    int Width, Height;
};
constexpr ScreenSize SIZES[] = {{320, 480}, {540, 960}, {1080, 2340}};
constexpr int SCALES[] = {100, 125, 150};
// English, and German with its long words.
constexpr const char* LANGUAGES[] = {"en", "de"};

std::string SizeName(ScreenSize s) {
    return std::to_string(s.Width) + "x" + std::to_string(s.Height);
}

/// Each screen's labels at one size and scale, by screen name.
using Readings = std::map<std::string, std::vector<AuditedLabel>>;
}  // namespace

class LayoutTest : public GameTest,
                   public ::testing::WithParamInterface<std::tuple<ScreenSize, const char*>> {
protected:
    void TearDown() override {
        DisplayOptions::TextScalePercent = 100;
        SettingsController::LanguageOverride.clear();
        Texts::SetLanguage(Texts::DEFAULT_LANGUAGE);
        Methods::SetLocale("");
        GameTest::TearDown();
    }
    UserController* User() const { return ControllerManager::Instance->UserController; }
    PWPopupController* Popups() const { return ControllerManager::Instance->PopupController; }

    /// A player some way into the game: every tab open, every tutorial done, amounts of many digits.
    void MidGamePlayer() {
        UserController* user = User();
        user->SetRunCount(14);
        user->SetHighestEpisode(3);
        user->SetCurrentEpisode(2);
        user->SetEpisodeHighestLevels({30, 13, 0});
        user->SetEpisodeAttemptCounts({9, 4, 0});
        user->SetIsWorkshopTutorialCompleted(true);
        user->SetIsCardTutorialCompleted(true);
        user->SetIsEventsTutorialCompleted(true);
        user->SetIsUnitTutorialCompleted(true);
        user->SetCrown(BigAmount(123456.0));
        user->SetGem(4321);
        user->SetTicket(12);
        user->SetPotion(BigAmount(98765.0));
    }

    /// Lays out the labels under `roots` and keeps them as `screen`'s reading.
    void Read(const std::string& screen, const std::vector<GameObject*>& roots,
              const std::vector<std::string>& skip = {}) {
        ASSERT_FALSE(roots.empty()) << screen;
        for (GameObject* r : roots) ASSERT_NE(r, nullptr) << screen;
        Now[screen] = LayoutAudit::Collect(roots, Measure->GetRenderer(), skip);
        EXPECT_FALSE(Now[screen].empty()) << screen << " shows no label";
        // A picture of the busiest screens at the middle size and the largest text scale, for a look.
        static const std::vector<std::string> pictured = {
            "Menu Battle",   "Menu Store",   "Battle HUD",      "Battle HUD, first run",
            "SettingsPopup", "EndGamePopup", "UnlockUnitPopup", "UnitPopup"};
        if (Screen::Width() == 540 && DisplayOptions::TextScalePercent == 150 &&
            std::find(pictured.begin(), pictured.end(), screen) != pictured.end()) {
            std::string name = "layout-150-" + screen + (Language == "en" ? "" : "-" + Language);
            std::replace(name.begin(), name.end(), ' ', '-');
            std::erase(name, ',');
            SaveScreen(name);
        }
    }
    std::vector<GameObject*> SceneRoots() const {
        std::vector<GameObject*> roots;
        for (GameObject* r : SceneManager::ActiveScene()->RootObjects())
            if (r->Name.find("Canvas") != std::string::npos) roots.push_back(r);
        return roots;
    }
    /// Opens a popup with `show`, reads it once its pop-in has settled, and closes it.
    void ReadPopup(const std::string& screen, const std::function<void()>& show) {
        show();
        Seconds(0.5f);
        Popup* popup = Popups()->ActivePopup();
        ASSERT_NE(popup, nullptr) << screen << " did not open";
        Read(screen, {popup->GetGameObject()});
        Popups()->CloseActivePopup(true, nullptr);
        Seconds(0.4f);
    }

    void ReadMenu() {
        auto* bar = UiDriver::FindByName("TabBar")->GetComponent<TabBarUI>();
        const char* pages[] = {"Store", "Cards", "Battle", "Workshop", "Events"};
        for (int tab : {0, 1, 3, 4, 2}) {
            bar->TabBarSelected(tab);
            Seconds(0.6f);
            Read(std::string("Menu ") + pages[tab], SceneRoots());
            // The pages with tabs of their own: each of them.
            const std::vector<const char*> inner =
                tab == 3   ? std::vector<const char*>{"TabDefense", "TabUtility", "TabAttack"}
                : tab == 4 ? std::vector<const char*>{"PotionsTab", "EventsTab"}
                           : std::vector<const char*>{};
            for (const char* sub : inner) {
                ASSERT_TRUE(UiDriver::Click(UiDriver::FindByName(sub))) << sub;
                Seconds(0.4f);
                Read(std::string("Menu ") + pages[tab] + " " + sub, SceneRoots());
            }
        }
        GameResources* resources = ControllerManager::Instance->GameResources;
        PWPopupController* popups = Popups();
        ReadPopup("MenuSettingsPopup", [&] { popups->Show<MenuSettingsPopup>(nullptr); });
        ReadPopup("RateUsPopup", [&] { popups->Show<RateUsPopup>(nullptr); });
        ReadPopup("EpisodePopup", [&] { UiDriver::Click(UiDriver::FindByName("EpisodeButton")); });
        ReadPopup("RunStatisticsPopup", [&] { popups->Show<RunStatisticsPopup>(nullptr); });
        ReadPopup("WorkshopHelpPopup", [&] { popups->Show<WorkshopHelpPopup>(nullptr); });
        ReadPopup("CardHelpPopup", [&] { popups->Show<CardHelpPopup>(nullptr); });
        ReadPopup("CloudChoicePopup", [&] { popups->Show<CloudChoicePopup>(nullptr); });
        ReadPopup("CloudSavePopup", [&] { popups->Show<CloudSavePopup>(nullptr); });
        ReadPopup("WorkshopInformationPopup", [&] {
            popups->Show<WorkshopInformationPopup>(nullptr, &resources->WorkshopUpgradeDatas().front());
        });
        ReadPopup("NewCardPopup", [&] { popups->Show<NewCardPopup>(nullptr, CardEnum::AttackSpeed); });
        ReadPopup("CardInfoPopup", [&] { popups->Show<CardInfoPopup>(nullptr, CardEnum::Health); });
        ReadPopup("DailyTaskPopup", [&] { popups->Show<DailyTaskPopup>(nullptr); });
        ReadPopup("EventJoinPopup Boss", [&] { popups->Show<EventJoinPopup>(nullptr, EventTypeEnum::Boss); });
        ReadPopup("EventJoinPopup Dungeon",
                  [&] { popups->Show<EventJoinPopup>(nullptr, EventTypeEnum::Dungeon); });
    }

    /// A first run (one kind, no gold, NEW UNIT in view), a run at level 13 with two kinds and gold
    /// of many digits, then the battle's popups.
    void ReadBattle() {
        Store->Delete("world");
        OpenGameplay(GameType::Default, 2);
        Seconds(1.0f);
        ASSERT_EQ(GameController::Instance->WorldController->GetUnitModels().size(), 1u);
        Read("Battle HUD, first run", SceneRoots(), {"HPParentUI", "BattleFeedbackUI"});
        // In the language in use: "NEW UNIT" and "Level 1 / 30" in English.
        const std::string newUnit = Texts::Get("army.new_unit");
        const std::string level = Texts::Format("battle.level.episode",
                                                {{"level", std::string("1")}, {"levels", std::string("30")}});
        for (const std::string& shown : {newUnit, std::string("$0"), std::string("x1.5"), level})
            EXPECT_TRUE(std::any_of(Now["Battle HUD, first run"].begin(), Now["Battle HUD, first run"].end(),
                                    [&shown](const AuditedLabel& l) { return l.Text == shown; }))
                << shown << " is read on the first run's HUD";

        StoreHash::Write(
            *Store, "world", "world_hash",
            R"({"UnitModels":[{"UnitId":0,"UpgradeLevels":[2,12,9,6]},)"
            R"({"UnitId":1,"UpgradeLevels":[1,5,3,2]}],"Gold":{"mantissa":4.56789,"exponent":5},)"
            R"("UnitOrders":[0,1],"Level":13})");
        User()->SetLevel(13);
        User()->SetUserInGame(true);
        OpenGameplay(GameType::Default, 2);
        Seconds(1.0f);
        ASSERT_EQ(GameController::Instance->WorldController->GetLevel(), 13);
        ASSERT_EQ(GameController::Instance->WorldController->GetUnitModels().size(), 2u);
        // Health labels follow the units on the field and the banner flies over it: neither is layout.
        Read("Battle HUD", SceneRoots(), {"HPParentUI", "BattleFeedbackUI"});
        PWPopupController* popups = Popups();
        ReadPopup("SettingsPopup", [&] { popups->Show<SettingsPopup>(nullptr); });
        ReadPopup("UnitPopup", [&] { popups->Show<UnitPopup>(nullptr, 1); });
        ReadPopup("UnlockUnitPopup", [&] { popups->Show<UnlockUnitPopup>(nullptr); });
        ReadPopup("OfferPopup", [&] { popups->Show<OfferPopup>(nullptr); });
        ReadPopup("EndGamePopup", [&] { popups->Show<EndGamePopup>(nullptr, false); });

        // The event runs' HUDs: potions, the boss countdown, the dungeon's kill counter.
        for (GameType type : {GameType::EventBoss, GameType::EventDungeon}) {
            OpenGameplay(type, 2);
            Seconds(1.0f);
            Read(type == GameType::EventBoss ? "Battle HUD, boss event" : "Battle HUD, dungeon event",
                 SceneRoots(), {"HPParentUI", "BattleFeedbackUI"});
        }
    }

    /// Builds and reads every screen at the current size and `scale`, in `Language`.
    void ReadEverything(int scale) {
        StartGame({});
        Seconds(3.0f);
        ASSERT_EQ(ActiveSceneName(), SceneNames::Menu);
        MidGamePlayer();
        // The player's own choice, as the settings popup stores it.
        SettingsController* settings = ControllerManager::Instance->SettingsController;
        for (int i = 0; i < 3 && settings->GetSettings().TextScale != scale; ++i) settings->CycleTextScale();
        ASSERT_EQ(DisplayOptions::TextScalePercent, scale);
        settings->SetLanguage(Language);
        ASSERT_EQ(Texts::Language(), Language);
        SceneManager::LoadScene(SceneNames::Menu);
        SceneManager::CommitPendingLoad();
        Seconds(1.0f);
        ReadMenu();
        ReadBattle();
    }

    std::unique_ptr<SoftwareCanvas> Measure;
    std::string Language = Texts::DEFAULT_LANGUAGE;
    Readings Now;
};

TEST_P(LayoutTest, EveryScreenHoldsItsLayoutAtEveryTextScale) {
    const ScreenSize size = std::get<0>(GetParam());
    Language = std::get<1>(GetParam());
    Screen::SetSize(size.Width, size.Height);
    Measure = std::make_unique<SoftwareCanvas>();
    std::string error;
    ASSERT_TRUE(Measure->Open(size.Width, size.Height, &error)) << error;
    const Rect window{0, 0, static_cast<float>(size.Width), static_cast<float>(size.Height)};

    std::map<int, Readings> byScale;
    for (int scale : SCALES) {
        Now.clear();
        ReadEverything(scale);
        if (HasFatalFailure()) return;
        byScale[scale] = Now;
        // The next start builds everything afresh.
        EngineTest::TearDown();
        EngineTest::SetUp();
        Screen::SetSize(size.Width, size.Height);
        Paths::SetDataDir(VELMORA_SOURCE_DATA_DIR);
    }

    std::string report;
    for (int scale : SCALES) {
        for (const auto& [screen, labels] : byScale[scale]) {
            std::vector<LayoutProblem> problems = LayoutAudit::Check(labels, window);
            if (scale != 100) {
                auto grown = LayoutAudit::CheckGrowth(byScale[100][screen], labels, scale / 100.0f);
                problems.insert(problems.end(), grown.begin(), grown.end());
            }
            if (!problems.empty())
                report += SizeName(size) + " in " + Language + " at " + std::to_string(scale) + " %, " +
                          screen + ":\n" + LayoutAudit::Describe(problems);
        }
    }
    EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(Phones, LayoutTest,
                         ::testing::Combine(::testing::ValuesIn(SIZES), ::testing::ValuesIn(LANGUAGES)),
                         [](const ::testing::TestParamInfo<std::tuple<ScreenSize, const char*>>& p) {
                             return SizeName(std::get<0>(p.param)) + "_" + std::get<1>(p.param);
                         });
