// The capture mode: its settings file, each switch's effect and the master switch over all of
// them, one capture panel per run, no failed run with unit buttons, the army picker's budget.

#include <fstream>
#include <functional>

#include "GameTestSupport.h"
#include "battle/ArmyPageUI.h"
#include "battle/CameraController.h"
#include "battle/CreativeController.h"
#include "battle/CreativeUI.h"
#include "battle/CreativeUnitButtonUI.h"
#include "battle/CreativeUnitSelectPopup.h"
#include "battle/CreativeUnitSliderUI.h"
#include "battle/CreativeUnitsSelectPopup.h"
#include "battle/CreativeUpgradeButtonUI.h"
#include "battle/GameSpeedButtonUI.h"
#include "battle/GameplayUI.h"
#include "battle/HpParentUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/LevelOvertime.h"
#include "battle/RunShop.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/UnitData.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "shell/MainPageUI.h"

namespace {
// Counts inactive panels too, so a duplicate that was merely hidden would still be found.
int CountPanels() {
    size_t n = 0;
    for (GameObject* root : SceneManager::ActiveScene()->RootObjects())
        n += root->GetComponentsInChildren<CreativeUI>(true).size();
    return static_cast<int>(n);
}
// Returns the settings even when parsing fails; a caller that cares passes result to get the
// outcome and the error text.
CreativeSettings Parsed(const std::string& text, CreativeSettings::Loaded* result = nullptr) {
    CreativeSettings s;
    auto loaded = CreativeSettings::Parse(text, "capture.json", s);
    if (result) *result = loaded;
    return s;
}
}  // namespace

TEST(CaptureSettingsTest, BadInputIsRefusedNamingTheKey) {
    struct Case {
        const char* Text;
        const char* Expected;
    };
    // Errors are compared whole, so the wording and the leading file name, taken from the second
    // argument of Parse, are part of the contract. Some rules span keys: two ButtonUnitIds with
    // one price are refused while the unit buttons are on, and a zero AutoGoldTime is refused
    // while auto gold is on.
    const Case cases[] = {
        {R"({"IsEnabled": true, "Zoom": 3})", "capture.json: unknown key \"Zoom\""},
        {R"({"IsEnabled": "yes"})", "capture.json: \"IsEnabled\" must be true or false"},
        {R"({"StartGold": 12.5})", "capture.json: \"StartGold\" must be a whole number"},
        {R"({"CameraZoom": "big"})", "capture.json: \"CameraZoom\" must be a number"},
        {R"({"ButtonUnitIds": [1, 9]})",
         "capture.json: \"ButtonUnitIds\" must hold whole numbers from 0 to 4"},
        {R"({"UnitButtonsEnabled": true, "ButtonUnitIds": [1, 3], "ButtonCosts": [5]})",
         "capture.json: \"ButtonCosts\" must hold a price for each of the 2 entries of ButtonUnitIds"},
        {R"({"AutoGoldEnabled": true, "AutoGoldTime": 0})", "capture.json: \"AutoGoldTime\" must be above 0"},
        {R"({"Army": {"7": 2}})",
         "capture.json: \"Army\" must be an object of unit ids (\"0\" to \"4\") and whole counts"},
        {R"([1, 2])", "capture.json: must be a JSON object of capture settings"},
        {R"({"IsEnabled": tru)", "capture.json: not valid JSON"},
    };
    for (const Case& c : cases) {
        CreativeSettings::Loaded loaded;
        Parsed(c.Text, &loaded);
        EXPECT_FALSE(loaded.Ok) << c.Text;
        EXPECT_EQ(loaded.Error, c.Expected) << c.Text;
    }
}

TEST(CaptureSettingsTest, TheShippedFileReadsAsAnArmyOfArchersAndWizards) {
    CreativeSettings s;
    auto loaded = CreativeSettings::Load(std::string(VELMORA_SOURCE_DATA_DIR) + "/settings/capture.json", s);
    ASSERT_TRUE(loaded.Ok) << loaded.Error;
    EXPECT_TRUE(s.IsEnabled);
    EXPECT_EQ(s.Army, (std::map<int, int>{{1, 6}, {3, 4}}));
    EXPECT_EQ(s.UnitCount, CreativeSettings::DEFAULT_UNIT_COUNT);
}

class CaptureModeTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry();
        auto* registry = ControllerManager::Instance;
        Creative =
            CreativeController::Install(*registry->GetGameObject(), *registry->PopupController,
                                        *registry->GameResources, *registry->SceneLoadingController, {});
        CreativeUnitsSelectPopup::UnitCounts.clear();
        CreativeUnitSelectPopup::UnitId = 0;
    }
    void TearDown() override {
        CreativeUnitsSelectPopup::UnitCounts.clear();
        GameTest::TearDown();
    }
    /// Every switch on, each with a value that shows.
    static CreativeSettings Everything(bool master) {
        CreativeSettings s;
        s.IsEnabled = master;
        s.StartGoldEnabled = true;
        s.StartGold = 777;
        s.TopBarDisabled = true;
        s.CreativeUIEnabled = true;
        s.UnitButtonsEnabled = true;
        s.UpgradeButtonsEnabled = true;
        s.ButtonUnitIds = {1, 3};
        s.ButtonCosts = {50, 60};
        s.CameraZoomEnabled = true;
        s.CameraZoom = 7.0f;
        s.CollidersDisabled = true;
        s.KillRewardDisabled = true;
        s.FirstWarriorDisabled = true;
        s.UnitSelectPopupEnabled = true;
        s.UnitCount = 4;
        s.HpUIScaleChanged = true;
        s.HPUIScale = 1.5f;
        s.OrderMultiplierDisabled = true;
        s.HandEnabled = true;
        s.CustomLevelEnabled = true;
        s.CustomLevelPrefab = "Levels/Level20";
        return s;
    }
    GameController* Game() const { return GameController::Instance; }
    int Living(int unitId) const {
        int n = 0;
        for (auto& c : Game()->SpawnController->HomeCharacters)
            if (c && !c->IsDead && c->UnitData->UnitId == unitId) ++n;
        return n;
    }
    int Panels() const { return CountPanels(); }
    CreativeController* Creative = nullptr;
};

TEST_F(CaptureModeTest, EverySwitchActsOnlyUnderTheMasterSwitch) {
    struct Effect {
        const char* Name;
        std::function<bool(GameController&)> Shows;
    };
    const Effect effects[] = {
        {"start gold", [](GameController& g) { return g.WorldController->Gold == BigAmount(777); }},
        {"top bar hidden", [](GameController& g) { return !g.GameplayUI->TopBarParent->ActiveSelf(); }},
        {"crown counter hidden with it",
         [](GameController& g) { return !UiDriver::IsShown(g.GameplayUI->CrownText->GetGameObject()); }},
        {"capture panel",
         [](GameController& g) {
             return g.GameplayUI->CreativeUI() && !g.GameplayUI->ArmyPageUI->GetGameObject()->ActiveSelf();
         }},
        {"camera zoom",
         [](GameController& g) { return g.CameraController->Camera->OrthographicSize == 7.0f; }},
        {"walls off",
         [](GameController& g) { return !g.CameraController->TopColliderTransform->ActiveSelf(); }},
        {"single-unit army", [this](GameController&) { return Living(0) == 0 && Living(3) == 4; }},
        {"speed offer off",
         [](GameController& g) {
             return g.GameplayUI->GameSpeedButtonUI->State() == GameSpeedButtonState::Disabled;
         }},
        {"order multiplier off",
         [](GameController& g) {
             return g.EconomyController->GetUnitOrderValueMultiplier(2, UpgradeType::Power) == 1.0f;
         }},
        {"custom level",
         [](GameController& g) {
             return g.LevelController->CurrentLevel()->GetGameObject()->Name.find("Level20") !=
                    std::string::npos;
         }},
    };
    CreativeUnitSelectPopup::UnitId = 3;
    // Past the first run, so the speed offer would show in a normal battle.
    ControllerManager::Instance->UserController->SetRunCount(3);
    for (bool master : {false, true}) {
        Creative->Settings = Everything(master);
        OpenGameplay();
        for (const Effect& e : effects) EXPECT_EQ(e.Shows(*Game()), master) << e.Name << " master " << master;

        // Kill rewards: an enemy's death pays nothing only under the master switch.
        Level* level = Game()->LevelController->CurrentLevel();
        ASSERT_FALSE(level->Characters.empty());
        const BigAmount before = Game()->WorldController->Gold;
        Character::CharacterDied.Raise(level->Characters[0].Get());
        EXPECT_EQ(Game()->WorldController->Gold == before, master) << "kill reward, master " << master;

        // Health labels carry the capture scale.
        Game()->SpawnController->SpawnCharacter(true, 1, 1);
        Frames(1);
        bool scaled = false;
        for (auto* text : Game()->GameplayUI->HPParentUI->GetGameObject()->GetComponentsInChildren<Text>())
            scaled = scaled || text->GetTransform().Parent()->LocalScale().x == 1.5f;
        EXPECT_EQ(scaled, master) << "label scale, master " << master;
    }
}

// Resuming must not build the panel again. The count catches a second panel, the pointer
// comparison catches a replaced one, and the button counts catch buttons added twice to the same
// panel: two entries in ButtonUnitIds must still give two of each after four resumes.
TEST_F(CaptureModeTest, OnePanelPerRunThroughEveryResume) {
    Creative->Settings = Everything(true);
    OpenGameplay();
    ASSERT_EQ(Panels(), 1);
    CreativeUI* first = Game()->GameplayUI->CreativeUI();
    for (int i = 0; i < 4; ++i) {
        Game()->PauseGame(true);
        Frames(2);
        Game()->PauseGame(false);
        Frames(2);
    }
    EXPECT_EQ(Panels(), 1);
    EXPECT_EQ(Game()->GameplayUI->CreativeUI(), first);
    EXPECT_EQ(first->UnitButtons.size(), 2u);
    EXPECT_EQ(first->UpgradeButtons.size(), 2u);
}

TEST_F(CaptureModeTest, AResumeContinuesTheRecordingAsItWas) {
    // The start of a recording sets the gold and the picked army; what happens during it stays.
    Creative->Settings = Everything(true);
    CreativeUnitSelectPopup::UnitId = 3;
    OpenGameplay();
    ASSERT_EQ(Game()->WorldController->Gold, BigAmount(777));
    ASSERT_EQ(Living(3), 4);
    Game()->GameplayUI->CreativeUI()->UnitButtons[0]->OnButtonClicked();  // an Archer for 50
    ASSERT_EQ(Living(1), 1);
    std::vector<std::int64_t> army;
    for (auto& c : Game()->SpawnController->HomeCharacters)
        if (c && !c->IsDead) army.push_back(c->CharacterId);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        Input::InjectKeyDown(Key::P);  // the capture panel's pause key, then again to resume
        Frames(1);
        Input::InjectKeyUp(Key::P);
        Frames(1);
        EXPECT_EQ(Game()->CurrentState(), GameState::Paused);
        Input::InjectKeyDown(Key::P);
        Frames(1);
        Input::InjectKeyUp(Key::P);
        Frames(1);
        EXPECT_EQ(Game()->CurrentState(), GameState::Playing);
        EXPECT_EQ(Game()->WorldController->Gold, BigAmount(727)) << "the gold is not set back";
        std::vector<std::int64_t> now;
        for (auto& c : Game()->SpawnController->HomeCharacters)
            if (c && !c->IsDead) now.push_back(c->CharacterId);
        EXPECT_EQ(now, army) << "the same units fight on";
    }
}

TEST_F(CaptureModeTest, ARecordingRunsAsLongAsItNeedsWithoutOvertime) {
    Creative->Settings = Everything(true);
    CreativeUnitSelectPopup::UnitId = 3;
    OpenGameplay();
    // Neither side can fall to the other: only fatigue could take a unit.
    for (auto& c : Game()->LevelController->CurrentLevel()->Characters)
        c->Health = c->MaxHealth = BigAmount::FromMantissaExponent(1.0, 300);
    for (auto& c : Game()->SpawnController->HomeCharacters)
        if (c) c->Health = c->MaxHealth = BigAmount::FromMantissaExponent(1.0, 300);
    // Half a minute past the moment an ordinary level would enter overtime.
    Seconds(LevelOvertime::START_SECONDS + 30.0f);
    EXPECT_EQ(Game()->LevelController->LevelBattleSeconds(), 0.0f);
    EXPECT_EQ(Living(3), 4) << "no unit of the recording tires";
    for (auto& c : Game()->LevelController->CurrentLevel()->Characters) {
        if (!c) continue;
        EXPECT_EQ(c->PowerFactor(), BigAmount(1));
    }
}

// With unit buttons the player can buy the army back, so an empty field must not end the run.
// Without them nothing on the panel can restore it, and the run fails exactly once.
TEST_F(CaptureModeTest, LosingTheWholeArmyFailsTheRunOnlyWithoutUnitButtons) {
    for (bool buttons : {true, false}) {
        CreativeSettings s;
        s.IsEnabled = true;
        s.CreativeUIEnabled = true;
        s.UnitButtonsEnabled = buttons;
        s.ButtonUnitIds = {1};
        s.ButtonCosts = {10};
        Creative->Settings = s;
        OpenGameplay();
        int failures = 0;
        Subscription failed = SpawnController::RunFailed.Subscribe([&] { ++failures; });
        // Walks a copy of the list, since deaths may change HomeCharacters during the loop. One
        // point more than the current health makes each hit lethal.
        for (auto handle : CharacterList(Game()->SpawnController->HomeCharacters))
            if (handle) handle->TakeDamage(nullptr, handle->Health + BigAmount(1));
        Frames(2);
        EXPECT_EQ(failures, buttons ? 0 : 1) << "unit buttons " << buttons;
        EXPECT_EQ(Game()->CurrentState() == GameState::EndGame, !buttons);
        if (buttons) {
            // The army is bought back from the panel.
            Game()->WorldController->SetGold(BigAmount(25));
            CreativeUnitButtonUI* button = Game()->GameplayUI->CreativeUI()->UnitButtons[0];
            // No frame runs between setting the gold and this check, so the button has to react to
            // the change of gold itself. The purchase then takes 10 from 25 and leaves 15.
            EXPECT_TRUE(button->Button->Interactable);
            button->OnButtonClicked();
            EXPECT_EQ(Game()->WorldController->Gold, BigAmount(15));
            EXPECT_EQ(Living(1), 1);
        }
    }
}

// The first battle checks that the picked kind replaces the starting warrior and that play goes
// on, although the army is built by the capture mode. The second asks for far more units than
// allowed and expects a clamp with a log line, not a failure.
TEST_F(CaptureModeTest, StartingArmyRemovedLeavesExactlyThePickedUnitsAndRespectsTheArmyLimit) {
    CreativeSettings s;
    s.IsEnabled = true;
    s.FirstWarriorDisabled = true;
    s.UnitSelectPopupEnabled = true;
    s.UnitCount = 3;
    Creative->Settings = s;
    CreativeUnitSelectPopup::UnitId = 4;
    OpenGameplay();
    EXPECT_EQ(Game()->CurrentState(), GameState::Playing);
    EXPECT_EQ(Living(0), 0);
    EXPECT_EQ(Living(4), 3);

    Log::SetCapture(true);
    // Changes the live settings in place; the next OpenGameplay picks up the new count, while the
    // static UnitId still holds kind 4.
    Creative->Settings.UnitCount = 5000;
    OpenGameplay();
    // Computed by the same function the shop uses, so the test keeps working when the limit is
    // rebalanced. The starting army is gone, so the room left equals the whole limit.
    const int limit = RunShop::ArmyLimit(Game()->EconomyController);
    EXPECT_EQ(Living(4), limit);
    EXPECT_TRUE(Log::WasCaptured("Capture mode: 5000 units of kind 4 asked, the army limit of " +
                                 std::to_string(limit) + " leaves room for " + std::to_string(limit)));
}

// Rows follow the order of UnitDataList, so row 0 sells kind 1 at 10 and row 1 sells kind 3 at 20.
// Moving a slider updates the budget, its label, the start button and the static UnitCounts at
// once, with no frame needed.
TEST_F(CaptureModeTest, ArmyPickerPricesTheCountsAgainstItsBudget) {
    CreativeSettings s;
    s.IsEnabled = true;
    s.UnitsSelectPopupEnabled = true;
    s.UnitDataList = {1, 3};
    s.Costs = {10, 20};
    s.Budget = 100;
    Creative->Settings = s;
    auto* popups = ControllerManager::Instance->PopupController;
    popups->Show<CreativeUnitsSelectPopup>(nullptr);
    Frames(1);
    auto* picker = dynamic_cast<CreativeUnitsSelectPopup*>(popups->ActivePopup());
    ASSERT_NE(picker, nullptr);
    picker->Rows[0]->Slider->SetValue(3);
    picker->Rows[1]->Slider->SetValue(4);
    // 3 * 10 + 4 * 20 = 110 overspends the budget of 100 by 10. The picker allows the overspend on
    // the sliders and blocks the start button instead.
    EXPECT_EQ(picker->RemainingBudget(), -10);
    EXPECT_EQ(picker->BudgetText->GetText(), "$-10");
    EXPECT_FALSE(picker->StartButton->Interactable);
    // A fractional slider value is priced as it stands but counted in whole units: 3.2 * 20 = 64
    // is charged, while UnitCounts records 3 for kind 3. That leaves 100 - 30 - 64 = 6, and a
    // positive rest enables the start button.
    picker->Rows[1]->Slider->SetValue(3.2f);
    EXPECT_EQ(picker->RemainingBudget(), 100 - 30 - 64);
    EXPECT_EQ(picker->BudgetText->GetText(), "$6");
    EXPECT_TRUE(picker->StartButton->Interactable);
    EXPECT_EQ(CreativeUnitsSelectPopup::UnitCounts, (std::map<int, int>{{1, 3}, {3, 3}}));
}

// A separate fixture, because the SetUp of CaptureModeTest installs the capture controller and
// these checks need a game where Install was not called.
class NormalBuildTest : public GameTest {};

TEST_F(NormalBuildTest, HasNoCaptureModeWhateverTheSettingsFileSays) {
    // The shipped data holds capture settings with the mode on; a normal build never reads them.
    Registry();
    EXPECT_EQ(CreativeController::Instance, nullptr);
    // The picker popup becomes known to the popup controller through Install, so without it the
    // popup must not be registered at all.
    EXPECT_FALSE(ControllerManager::Instance->PopupController->IsRegistered<CreativeUnitsSelectPopup>());
    OpenGameplay();
    EXPECT_EQ(GameController::Instance->GameplayUI->CreativeUI(), nullptr);
    EXPECT_EQ(CountPanels(), 0);
    EXPECT_TRUE(GameController::Instance->GameplayUI->TopBarParent->ActiveSelf());
    EXPECT_TRUE(GameController::Instance->GameplayUI->ArmyPageUI->GetGameObject()->ActiveSelf());
}

TEST_F(CaptureModeTest, PanelPaysAutoGoldFollowsThePointerTapsAndPauses) {
    CreativeSettings s;
    s.IsEnabled = true;
    s.CreativeUIEnabled = true;
    s.StartGoldEnabled = true;
    s.StartGold = 5;
    s.AutoGoldEnabled = true;
    s.AutoGold = 10;
    s.AutoGoldTime = 1;
    s.FoodProgressEnabled = true;
    s.HandEnabled = true;
    s.UnitButtonsEnabled = true;
    s.UpgradeButtonsEnabled = true;
    s.ButtonUnitIds = {1};
    s.ButtonCosts = {1000};
    Creative->Settings = s;
    OpenGameplay();
    CreativeUI* panel = Game()->GameplayUI->CreativeUI();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(Game()->WorldController->Gold, BigAmount(5));
    // Slightly more than one AutoGoldTime, and well short of two, so exactly one payment of 10
    // lands on the starting 5.
    Seconds(1.05f);
    EXPECT_EQ(Game()->WorldController->Gold, BigAmount(15));
    EXPECT_EQ(panel->FoodProgressText->GetText(), "<sprite=0>15");
    EXPECT_TRUE(panel->FoodProgressParent->ActiveSelf());
    EXPECT_FALSE(panel->CashParent->ActiveSelf());
    // Food prices carry the currency icon; an unaffordable one is not pressable.
    EXPECT_EQ(panel->UnitButtons[0]->CostText->GetText(), "<sprite=0>1.00K");
    EXPECT_FALSE(panel->UnitButtons[0]->Button->Interactable);

    // The hand sits where the pointer is.
    Input::InjectPointerMove({120, 300});
    Frames(1);
    const Canvas* canvas = panel->HandParentTransform->GetCanvas();
    const Rect hand = panel->HandParentTransform->WorldRect();
    // Converts the centre of the hand from canvas units back to window pixels, the space the
    // pointer was injected in. The tolerance of 2 pixels absorbs rounding in the two conversions.
    const Vector2 window = canvas->CanvasToWindow({hand.x + hand.width / 2, hand.y + hand.height / 2});
    EXPECT_NEAR(window.x, 120.0f, 2.0f);
    EXPECT_NEAR(window.y, 300.0f, 2.0f);

    // T taps: the hand turns, shrinks and comes back after six yo-yo halves.
    Input::InjectKeyDown(Key::T);
    // Four frames land inside the tap, while the hand is still shrunk; the 0.8 s below are enough
    // for it to finish. An even number of halves ends at the scale it began with, hence the return
    // to 1.
    Frames(4);
    Input::InjectKeyUp(Key::T);
    EXPECT_TRUE(panel->IsTapPlaying());
    EXPECT_LT(panel->HandTransform->GetTransform().LocalScale().x, 1.0f);
    Seconds(0.8f);
    EXPECT_FALSE(panel->IsTapPlaying());
    EXPECT_NEAR(panel->HandTransform->GetTransform().LocalScale().x, 1.0f, 1e-4f);

    // P pauses and resumes the battle; the resume keeps the one panel.
    Input::InjectKeyDown(Key::P);
    Frames(1);
    // The key is released before it goes down again, so the second P counts as a new press and not
    // as one long hold.
    Input::InjectKeyUp(Key::P);
    EXPECT_EQ(Game()->CurrentState(), GameState::Paused);
    Input::InjectKeyDown(Key::P);
    Frames(1);
    Input::InjectKeyUp(Key::P);
    EXPECT_EQ(Game()->CurrentState(), GameState::Playing);
    EXPECT_EQ(Panels(), 1);

    // The upgrade button raises its type for every kind in the army, at its fixed price.
    Game()->WorldController->SetGold(BigAmount(2500));
    // Reads the level of kind 0 although ButtonUnitIds names only kind 1, which shows that an
    // upgrade button isn't tied to the unit listed at its index. Its price does come from
    // ButtonCosts: 2500 - 1000 = 1500.
    const int power = Game()->WorldController->GetUpgradeLevel(0, UpgradeType::Power);
    ASSERT_EQ(panel->UpgradeButtons.size(), 1u);
    EXPECT_EQ(panel->UpgradeButtons[0]->UpgradeType(), UpgradeType::Power);
    EXPECT_EQ(panel->UpgradeButtons[0]->TitleText->GetText(), "Damage");
    panel->UpgradeButtons[0]->OnButtonClicked();
    EXPECT_EQ(Game()->WorldController->GetUpgradeLevel(0, UpgradeType::Power), power + 1);
    EXPECT_EQ(Game()->WorldController->Gold, BigAmount(1500));
}

// Goes the whole way a player does: menu, Play, picker, Start, battle. The single-unit case
// expects UnitCount units of UnitId, and the army case expects the Army counts unchanged, which
// means both pickers open with the configured pick already filled in.
TEST_F(CaptureModeTest, PlayOpensThePickerWhoseStartBeginsTheBattleWithThePick) {
    struct Case {
        bool Single;
        std::map<int, int> Expected;
    };
    for (const Case& c : {Case{true, {{2, 3}}}, Case{false, {{1, 6}, {3, 4}}}}) {
        CreativeSettings s;
        s.IsEnabled = true;
        // Needed for the exact comparison at the end, since a starting warrior would add an entry
        // for kind 0 to the map.
        s.FirstWarriorDisabled = true;
        s.UnitSelectPopupEnabled = c.Single;
        s.UnitsSelectPopupEnabled = !c.Single;
        s.UnitCount = 3;
        s.Army = {{1, 6}, {3, 4}};
        s.Costs = {10, 10, 10, 10, 10};
        s.UnitId = 2;
        Creative->Settings = s;
        SceneManager::LoadScene(SceneNames::Menu);
        // LoadScene only queues the load; committing it here makes the menu the active scene
        // before its page is searched for.
        SceneManager::CommitPendingLoad();
        Frames(2);
        MainPageUI* page = nullptr;
        for (GameObject* root : SceneManager::ActiveScene()->RootObjects())
            if (!page) page = root->GetComponentInChildren<MainPageUI>(true);
        ASSERT_NE(page, nullptr);
        page->OnPlayButtonClicked();
        Frames(1);
        auto* popups = ControllerManager::Instance->PopupController;
        ASSERT_TRUE(popups->IsPopupActive());
        // Play must wait for the pick: the popup is up, but the battle scene has not been loaded.
        EXPECT_EQ(ActiveSceneName(), SceneNames::Menu);
        if (c.Single) {
            auto* picker = dynamic_cast<CreativeUnitSelectPopup*>(popups->ActivePopup());
            ASSERT_NE(picker, nullptr);
            EXPECT_EQ(picker->UnitText->GetText(), "Blade");
            picker->OnStartButtonClicked();
        } else {
            auto* picker = dynamic_cast<CreativeUnitsSelectPopup*>(popups->ActivePopup());
            ASSERT_NE(picker, nullptr);
            // The picker opens on the Army counts, 6 * 10 + 4 * 10 = 100. Budget isn't set in this
            // test, so its default has to be 100 for nothing to remain.
            EXPECT_EQ(picker->RemainingBudget(), 0);
            picker->OnStartButtonClicked();
        }
        // Gives the change from the menu to the battle scene time to finish before Game() is used.
        Seconds(3.0f);
        ASSERT_EQ(ActiveSceneName(), SceneNames::Gameplay);
        // Counting by kind and comparing whole maps also catches units of a kind nobody picked,
        // which checking single kinds would miss.
        std::map<int, int> army;
        for (auto& unit : Game()->SpawnController->HomeCharacters)
            if (unit && !unit->IsDead) ++army[unit->UnitData->UnitId];
        EXPECT_EQ(army, c.Expected) << (c.Single ? "single-unit picker" : "army picker");
    }
}
