#include "GameTestSupport.h"
#include "battle/CameraController.h"
#include "battle/GameController.h"
#include "battle/GameplayUI.h"
#include "battle/HpParentUI.h"
#include "battle/HpUI.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "battle/WorldModel.h"
#include "combat/Character.h"
#include "combat/CharacterVisuals.h"
#include "economy/EconomyController.h"
#include "economy/Methods.h"
#include "economy/NotationStyle.h"
#include "economy/SettingsController.h"
#include "economy/StoreHash.h"
#include "economy/UserController.h"
#include "platform/core/DisplayOptions.h"
#include "platform/render/RecordingRenderer.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiDriver.h"
#include "platform/ui/UiFactory.h"

// Gives each test an initialised user and short ways to the HUD and the world. The accessors need
// a battle opened first, and their results belong to that scene, so look them up again after
// opening another one.
class HudTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Registry()->UserController->InitUser();
    }
    GameplayUI* Hud() const { return GameController::Instance->GameplayUI; }
    WorldController* World() const { return GameController::Instance->WorldController; }
    // A missing label counts as not shown, so a game type may either hide a counter or not have it
    // at all.
    static bool Shown(Text* text) { return text && UiDriver::IsShown(text->GetGameObject()); }
    // Searches the active scene's canvas and returns the first button of the type, or null when
    // there is none; tests assert on the result before using it.
    UpgradeButtonUI* Button(UpgradeType type) const {
        for (auto* b :
             SceneManager::ActiveScene()->Find("GameplayCanvas")->GetComponentsInChildren<UpgradeButtonUI>())
            if (b->UpgradeType == type) return b;
        return nullptr;
    }
};

TEST_F(HudTest, CountersFollowTheGameType) {
    struct Case {
        GameType Type;
        bool Crowns, Potions, Dungeon;
        const char* LevelPrefix;
    };
    for (Case c : {Case{GameType::Default, true, false, false, "Level 1 / 30"},
                   Case{GameType::EventDungeon, false, true, true, "Dungeon 1 / 10"},
                   Case{GameType::EventBoss, false, true, false, "Boss 1 / 7"}}) {
        SCOPED_TRACE(GameTypeName(c.Type));
        OpenGameplay(c.Type);
        EXPECT_EQ(Shown(Hud()->CrownText), c.Crowns);
        EXPECT_EQ(Shown(Hud()->PotionText), c.Potions);
        EXPECT_EQ(Shown(Hud()->DungeonProgressText), c.Dungeon);
        EXPECT_EQ(UiDriver::ReadText(Hud()->LevelText->GetGameObject()), c.LevelPrefix);
        if (c.Dungeon) {
            EXPECT_EQ(UiDriver::ReadText(Hud()->DungeonProgressText->GetGameObject())
                          .rfind("Enemies defeated 0/", 0),
                      0u);
        }
    }
}

TEST_F(HudTest, TheLevelLabelCountsTheEpisodesLevelsAndItsStripTheLevelsCleared) {
    for (auto [level, text] :
         {std::pair{1, "Level 1 / 30"}, std::pair{7, "Level 7 / 30"}, std::pair{30, "Level 30 / 30"}}) {
        SCOPED_TRACE(level);
        WorldModel run = WorldModel::NewRun();
        run.Level = level;
        ASSERT_TRUE(StoreHash::Write(KeyValueStore::Instance(), "world", "world_hash", run.ToJson()));
        OpenGameplay(GameType::Default);
        EXPECT_EQ(UiDriver::ReadText(Hud()->LevelText->GetGameObject()), text);
        EXPECT_FLOAT_EQ(Hud()->LevelProgressFill->FillAmount, static_cast<float>(level - 1) / 30.0f);
    }
}

TEST_F(HudTest, BossCountdownTruncatesAndNeverGoesBelowZero) {
    OpenGameplay(GameType::EventBoss);
    auto* levels = GameController::Instance->LevelController;
    // The countdown text belongs to the stage before the boss, so the test first makes sure that
    // no boss is on the field yet.
    ASSERT_FALSE(levels->IsBossLevel());
    for (auto [left, shown] :
         {std::pair{45.9f, "Boss incoming in 45s"}, std::pair{-0.3f, "Boss incoming in 0s"}}) {
        levels->SetBossRemainingTime(left);
        // Updating the HUD directly redraws the text from the value just set, without running a
        // whole frame that would also move the countdown on.
        Hud()->Update();
        EXPECT_EQ(UiDriver::ReadText(Hud()->BossIncomingText->GetGameObject()), shown);
    }
}

TEST_F(HudTest, HealthLabelsNeverReadZero) {
    auto* label = GameObject::Create("label")->AddComponent<HpUI>();
    // A living unit never reads 0, so 0.4 and even 0.0 give "1". Larger values go up and are not
    // cut: 12.6 becomes "13" and 2500, which is 2.5 thousand, becomes "3K".
    for (auto [health, text] :
         {std::pair{0.4, "1"}, std::pair{0.0, "1"}, std::pair{12.6, "13"}, std::pair{2500.0, "3K"}}) {
        label->SetHealth(BigAmount(health));
        EXPECT_EQ(label->Shown(), text) << health;
    }
}

TEST_F(HudTest, GoldAndPricesShowAndUnaffordableButtonsGreyOutUntilTheGoldReachesThem) {
    OpenGameplay(GameType::Default);
    UpgradeButtonUI* power = Button(UpgradeType::Power);
    ASSERT_NE(power, nullptr);
    const BigAmount cost =
        GameController::Instance->EconomyController->GetUpgradeCost(power->UnitId(), UpgradeType::Power);
    auto face = [&] { return UiFactory::ButtonFace(power->Button)->GetColor(); };
    World()->SetGold(cost - BigAmount(1));
    EXPECT_FALSE(power->IsEnabled());
    EXPECT_EQ(power->CostText->GetColor(), UpgradeButtonUI::DISABLED_COST_COLOR);
    EXPECT_NE(power->CostText->GetColor(), UiPalette::PRICE_UNAFFORDABLE) << "grey, not red";
    EXPECT_EQ(face(), UiFactory::StyleColor(ButtonStyle::Grey)) << "out of reach the button is greyed out";
    EXPECT_FALSE(power->IsPulsing());
    World()->SetGold(cost);
    EXPECT_TRUE(power->IsEnabled());
    EXPECT_EQ(face(), UiFactory::StyleColor(ButtonStyle::Blue));
    EXPECT_EQ(power->CostText->GetColor(), UiPalette::PRICE_AFFORDABLE);
    EXPECT_TRUE(power->IsPulsing()) << "coming within reach invites a tap";
    EXPECT_EQ(power->ValueText->GetText(),
              UpgradeButtonUI::GainText(UpgradeType::Power,
                                        World()->QuoteUpgrade(power->UnitId(), UpgradeType::Power, 1).Gain));
    EXPECT_EQ(UiDriver::ReadText(Hud()->GoldText->GetGameObject()), "$" + Methods::Notate(cost, 2));
    ASSERT_TRUE(UiDriver::Click(power->GetGameObject()));
    EXPECT_EQ(World()->GetUpgradeLevel(power->UnitId(), UpgradeType::Power), 1);
    EXPECT_EQ(World()->Gold, BigAmount());
}

TEST_F(HudTest, HoldingAButtonKeepsBuyingWhileTheGoldLasts) {
    OpenGameplay(GameType::Default);
    UpgradeButtonUI* health = Button(UpgradeType::Health);
    ASSERT_NE(health, nullptr);
    // Plenty of gold, so that the number of purchases is set by the repeat rate and not by the
    // purse.
    World()->SetGold(BigAmount(1e6));
    // At sixty frames a second the first 0.5 s take 30 of the 120 frames. The other 90 hold a
    // repeat every fourth frame, about 22, which the bounds of 20 and 25 enclose with some slack.
    ASSERT_TRUE(UiDriver::Hold(health->GetGameObject(), 120));
    const int bought = World()->GetUpgradeLevel(health->UnitId(), UpgradeType::Health);
    // A tap's worth on release is not counted here; the repeats come every fourth frame after 0.5 s.
    EXPECT_GE(bought, 20);
    EXPECT_LE(bought, 25);
}

TEST_F(HudTest, ArmyAtItsLimitDisablesUnitButtonsEvenWithGold) {
    OpenGameplay(GameType::Default);
    UpgradeButtonUI* units = Button(UpgradeType::Unit);
    ASSERT_NE(units, nullptr);
    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 2;
    World()->SetGold(BigAmount(1e6));
    ASSERT_TRUE(UiDriver::Click(units->GetGameObject()));  // the second unit
    Frames(2);
    // The purchase cost gold, so the purse is refilled; otherwise a price out of reach could
    // disable the button and hide whether the limit works.
    World()->SetGold(BigAmount(1e6));
    EXPECT_FALSE(units->IsEnabled());
    EXPECT_EQ(units->CostText->GetColor(), UpgradeButtonUI::DISABLED_COST_COLOR);
    EXPECT_TRUE(Button(UpgradeType::Power)->IsEnabled()) << "only the unit button is capped";
}

namespace {
/// Draws every canvas as the window would and reports each label that overflowed its box or wrapped.
std::vector<std::string> Overflowing(const std::vector<Text*>& labels) {
    // The canvas size is that of a portrait window of 1080 by 1920, and the boxes are judged at
    // this size.
    RecordingRenderer renderer({1080.0f, 1920.0f});
    // The layout read below is the one left by the last drawing, so the scene has to be rendered
    // after the texts change and before the labels are inspected.
    SceneRenderer::Render(renderer);
    std::vector<std::string> faults;
    for (Text* text : labels) {
        if (!text) {
            // A null label is reported as a fault and not skipped, so a counter missing from the
            // scene cannot pass as fitting.
            faults.push_back("(missing label)");
            continue;
        }
        const TextLayoutResult& layout = text->LastLayout();
        // Both conditions are needed: a text may fit its box by wrapping onto a second line, which
        // still counts as a fault here.
        if (!layout.Fits || layout.LineCount != 1)
            faults.push_back(text->GetGameObject()->Name + " \"" + text->GetText() + "\" lines " +
                             std::to_string(layout.LineCount));
    }
    // An empty list means success. Callers compare it with an empty vector, so a failure prints
    // the names and texts of the offending labels.
    return faults;
}
}  // namespace

TEST_F(HudTest, EveryCounterAndPriceFitsItsBoxAtTheLargestAmount) {
    // 9.9999e305 equals 999.99e303, which puts three digits before the point, two after it and a
    // two-letter suffix into one label.
    const BigAmount largest = BigAmount::FromMantissaExponent(9.9999, 305);  // 999.99Ce
    OpenGameplay(GameType::Default);
    // Crowns and gold are collected here, but not potions: this game type hides that counter, so
    // it gets its own check in the dungeon below.
    std::vector<Text*> labels{Hud()->GoldText, Hud()->CrownText};
    for (auto* b :
         SceneManager::ActiveScene()->Find("GameplayCanvas")->GetComponentsInChildren<UpgradeButtonUI>()) {
        labels.push_back(b->CostText);
        labels.push_back(b->ValueText);
    }
    for (int scale : {100, 150}) {
        // The scale is a static option that the renderer's layout picks up, so changing it needs
        // no new scene. It goes back to 100 after the loop, or later tests would measure enlarged
        // text.
        DisplayOptions::TextScalePercent = scale;
        World()->SetGold(largest);
        Hud()->SetCrown(largest);
        Hud()->SetPotion(largest);
        EXPECT_EQ(Hud()->GoldText->GetText(), "$999.99Ce");
        EXPECT_EQ(Overflowing(labels), std::vector<std::string>{}) << "text scale " << scale;
    }
    DisplayOptions::TextScalePercent = 100;

    // Opening another battle replaces the scene, so the label pointers gathered above must not be
    // used from here on.
    OpenGameplay(GameType::EventDungeon);
    Hud()->SetPotion(largest);
    EXPECT_EQ(Overflowing({Hud()->PotionText}), std::vector<std::string>{});
}

TEST_F(HudTest, AFullArmyShowsFullOnTheUnitsButtonAndThePriceComesBackWithRoom) {
    OpenGameplay(GameType::Default);
    UpgradeButtonUI* units = Button(UpgradeType::Unit);
    ASSERT_NE(units, nullptr);
    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 2;
    World()->SetGold(BigAmount(1e6));
    ASSERT_TRUE(UiDriver::Click(units->GetGameObject()));
    Frames(2);
    World()->SetGold(BigAmount(1e6));
    EXPECT_EQ(units->CostText->GetText(), "FULL");
    EXPECT_FALSE(units->IsEnabled());
    EXPECT_NE(Button(UpgradeType::Power)->CostText->GetText(), "FULL") << "only the unit button says so";

    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 5;
    World()->SetGold(BigAmount(1e6));
    EXPECT_TRUE(units->IsEnabled());
    EXPECT_EQ(units->CostText->GetText(),
              Methods::NotateGold(GameController::Instance->EconomyController->GetUpgradeCost(
                  units->UnitId(), UpgradeType::Unit)));
}

TEST_F(HudTest, ChangingTheNotationRewritesTheCountersAtOnce) {
    OpenGameplay(GameType::Default);
    World()->SetGold(BigAmount(1.234e15));
    EXPECT_EQ(Hud()->GoldText->GetText(), "$1.23q");
    // No gold is set between the switch and the check, so the change of notation alone has to
    // rewrite the counter.
    Registry()->SettingsController->SetNotation(NotationStyle::Scientific);
    EXPECT_EQ(Hud()->GoldText->GetText(), "$1.23e15");
    Registry()->SettingsController->SetNotation(NotationStyle::Engineering);
    // Engineering exponents are multiples of three. For 1.234e15 that gives the same text as
    // scientific notation, so only the next amount tells them apart: 1.234e16 becomes 12.34e15.
    EXPECT_EQ(Hud()->GoldText->GetText(), "$1.23e15");
    World()->SetGold(BigAmount(1.234e16));
    EXPECT_EQ(Hud()->GoldText->GetText(), "$12.34e15");
    Registry()->SettingsController->SetNotation(NotationStyle::Standard);
    EXPECT_EQ(Hud()->GoldText->GetText(), "$12.34q");
}

TEST_F(HudTest, ACrowdsHealthLabelsThinOutSoNoTwoOverlapWhileALoneUnitKeepsItsLabel) {
    OpenGameplay(GameType::Default);
    HpParentUI* layer = Hud()->HPParentUI;
    // Collects the labels anew on each call, because spawning units adds to them.
    auto labels = [layer] { return layer->GetGameObject()->GetComponentsInChildren<HpUI>(); };
    Frames(2);
    for (auto* label : labels())
        EXPECT_TRUE(HpParentUI::IsLabelShown(label)) << "a small army shows every label";

    // The limit is raised first so that the seventy units below have room in the army.
    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 200;
    GameController::Instance->SpawnController->SpawnCharacter(true, 0, 70);
    Frames(3);
    // The fight's melee: the whole army pressed together in a small patch.
    int n = 0;
    // Rows of ten, 0.08 apart, with 0.05 between the rows. Unit 37, for example, stands at column
    // 7 and row 3, so x is 0.56 and y is 0.15. Spots this close leave no room for a label per
    // unit.
    for (auto& c : GameController::Instance->SpawnController->HomeCharacters) {
        if (!c) continue;
        c->GetTransform().SetPosition(
            {0.08f * static_cast<float>(n % 10), 0.05f * static_cast<float>(n / 10), 0});
        ++n;
    }
    // Lays the labels out for the new positions at once, before a frame lets the units walk apart.
    Hud()->HPParentUI->Update();
    // Guards the test's premise: without a real crowd, labels that do not overlap would prove
    // nothing.
    ASSERT_GE(layer->LabelCount(), 60u);
    struct Box {
        float X0, Y0, X1, Y1;
    };
    std::vector<Box> shown;
    for (auto* label : labels()) {
        if (!HpParentUI::IsLabelShown(label)) continue;
        const Vector2 at = UiFactory::RectOf(label)->AnchoredPosition;
        const float size = label->HPText->FontSize;
        // Estimates the width as 0.6 of the font size per character and the height as one font
        // size. At size 30 the text "100" gives a half width of 0.3 x 30 x 3 = 27, so a box of 54
        // by 30 around its centre.
        const float half = 0.3f * size * static_cast<float>(label->HPText->GetText().size());
        shown.push_back({at.x - half, at.y - 0.5f * size, at.x + half, at.y + 0.5f * size});
    }
    // Both bounds are needed: hiding nearly all the labels would avoid overlaps too, and showing
    // them all would mean no thinning took place.
    EXPECT_GT(shown.size(), 3u) << "a crowd still shows some labels";
    EXPECT_LT(shown.size(), layer->LabelCount()) << "and hides the ones that would overlap";
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Box& a = shown[i];
            const Box& b = shown[j];
            // Two boxes overlap only if they do so on both axes. The comparisons are strict, so
            // boxes that merely touch are allowed.
            EXPECT_FALSE(a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1) << i << " overlaps " << j;
        }
    SaveScreen("crowd-labels");
    DisplayOptions::ColorBlindSafe = true;
    Frames(2);
    SaveScreen("crowd-colour-blind-palette");
    DisplayOptions::ColorBlindSafe = false;
}

TEST_F(HudTest, AMixedCrowdOfTheFiveKindsInAFightKeepsItsLabelsApartInEitherPalette) {
    OpenGameplay(GameType::Default);
    HpParentUI* layer = Hud()->HPParentUI;
    auto* spawner = GameController::Instance->SpawnController;
    GameController::Instance->EconomyController->Workshop.MaxUnitCount = 200;
    // 13 of the first kind and 14 of each of the four others make 69. Together with the unit the
    // battle starts with, that is the 70 asserted below.
    for (int kind = 0; kind < 5; ++kind) spawner->SpawnCharacter(true, kind, kind == 0 ? 13 : 14);
    Frames(3);
    // A packed battle line, the kinds mixed as a player's army is, bodies touching, with the
    // level's enemies marched up against its front.
    const int army = static_cast<int>(spawner->HomeCharacters.size());
    ASSERT_GE(army, 70);
    // With 70 units, n = 2 gets cell 74 % 70 = 4, which is row 0, column 4, at x = -2.5 + 2.2 =
    // -0.3 and y = -1.0. As 37 is prime, the spread reaches each cell once unless the army's size
    // is a multiple of 37.
    for (int n = 0; n < army; ++n) {
        const int cell = (n * 37) % army;  // 37 and 70 share no factor: every cell once, kinds shuffled
        if (Character* c = spawner->HomeCharacters[static_cast<size_t>(n)].Get())
            c->GetTransform().SetPosition({-2.5f + 0.55f * static_cast<float>(cell % 10),
                                           -1.0f - 0.55f * static_cast<float>(cell / 10), 0});
    }
    int e = 0;
    for (auto& c : CharacterList(GameController::Instance->LevelController->CurrentLevel()->Characters)) {
        if (!c || c->IsDead) continue;
        // Enemies stand in rows of six from y = 0.4 upwards, facing the army's front row at y =
        // -1.0. Dead ones are skipped and take no place.
        c->GetTransform().SetPosition(
            {-1.5f + 0.6f * static_cast<float>(e % 6), 0.4f + 0.6f * static_cast<float>(e / 6), 0});
        ++e;
    }
    // Half a second of fighting moves units and changes health, so the labels are judged in motion
    // and with differing text lengths.
    Seconds(0.5f);
    for (bool safe : {false, true}) {
        SCOPED_TRACE(safe ? "colour-blind-safe palette" : "classic palette");
        // The palette goes through the settings controller here, the way a player's choice does,
        // and both passes look at the same ongoing fight.
        Registry()->SettingsController->SetColorBlindPalette(safe);
        Frames(2);
        struct Box {
            float X0, Y0, X1, Y1;
        };
        std::vector<Box> shown;
        for (auto* label : layer->GetGameObject()->GetComponentsInChildren<HpUI>()) {
            if (!HpParentUI::IsLabelShown(label)) continue;
            const Vector2 at = UiFactory::RectOf(label)->AnchoredPosition;
            const float size = label->HPText->FontSize;
            const float half = 0.3f * size * static_cast<float>(label->HPText->GetText().size());
            shown.push_back({at.x - half, at.y - 0.5f * size, at.x + half, at.y + 0.5f * size});
        }
        EXPECT_GT(shown.size(), 5u);
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Box& a = shown[i];
                const Box& b = shown[j];
                EXPECT_FALSE(a.X0 < b.X1 && b.X0 < a.X1 && a.Y0 < b.Y1 && b.Y0 < a.Y1)
                    << i << " overlaps " << j;
            }
        SaveScreen(safe ? "crowd-five-kinds-colour-blind" : "crowd-five-kinds", 1080, 1920);
    }
    // The palette is a lasting setting, so the classic one is put back for whatever runs next.
    Registry()->SettingsController->SetColorBlindPalette(false);
}

TEST_F(HudTest, HealthLabelsAreMadeSmallerByTheCameraZoomAndPooledOnesKeepTheirSize) {
    OpenGameplay(GameType::Default);
    auto* camera = GameController::Instance->CameraController;
    auto* spawner = GameController::Instance->SpawnController;
    HpUI* first = Hud()->HPParentUI->LabelOf(spawner->HomeCharacters.front().Get());
    ASSERT_NE(first, nullptr);
    // The zoom is applied by dividing: a ratio of 2 halves the font size. It is read when a label
    // is made, which the rest of the test shows.
    EXPECT_FLOAT_EQ(first->HPText->FontSize, HpParentUI::LABEL_FONT_SIZE / camera->ZoomChangeRatio);
    const float before = first->HPText->FontSize;
    // A label made while the camera is zoomed out twice as far is half the size.
    camera->ZoomChangeRatio = 2.0f;
    World()->SetGold(BigAmount(1e6));
    // The bought unit joins at the back of the army and already has its label when the call
    // returns, as no frame runs before the lookup.
    ASSERT_EQ(World()->BuyUpgrade(0, UpgradeType::Unit), WorldController::PurchaseResult::Success);
    HpUI* fresh = Hud()->HPParentUI->LabelOf(spawner->HomeCharacters.back().Get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->HPText->FontSize, HpParentUI::LABEL_FONT_SIZE / 2.0f);
    EXPECT_FLOAT_EQ(first->HPText->FontSize, before) << "labels already made keep their size";
}

TEST_F(HudTest, TheColourBlindPaletteReachesBothSidesTintsRingsAndBars) {
    OpenGameplay(GameType::Default);
    Character* home = GameController::Instance->SpawnController->HomeCharacters.front().Get();
    // The loop keeps the last living enemy that has at least one sprite. The sprite check matters
    // because front() on an empty list is undefined.
    Character* enemy = nullptr;
    for (auto& c : CharacterList(GameController::Instance->LevelController->CurrentLevel()->Characters))
        if (c && !c->IsDead && !c->SpriteRenderers.empty()) enemy = c.Get();
    ASSERT_NE(home, nullptr);
    ASSERT_NE(enemy, nullptr);
    // The enemies' classic tint is no fixed constant, so it is remembered here and compared after
    // the palette is switched back.
    const Color episodeTint = enemy->SpriteRenderers.front()->Tint;
    auto ring = [](Character* c) { return c->GetGameObject()->GetComponent<CharacterVisuals>()->SideRing; };

    Registry()->SettingsController->SetColorBlindPalette(true);
    // One frame lets the characters and rings already on the field take over the new colours.
    Frames(1);
    EXPECT_EQ(home->SpriteRenderers.front()->Tint, Character::SAFE_HOME_TINT);
    EXPECT_EQ(enemy->SpriteRenderers.front()->Tint, Character::SAFE_ENEMY_TINT);
    EXPECT_EQ(ring(home)->FillColor, CharacterVisuals::RingColor(true));
    EXPECT_EQ(ring(enemy)->FillColor, CharacterVisuals::RingColor(false));
    // The home side keeps a full circle of 360 degrees, while the enemy's arc is shorter and
    // leaves a gap.
    EXPECT_EQ(ring(home)->ArcSweepDegrees, 360.0f);
    EXPECT_LT(ring(enemy)->ArcSweepDegrees, 360.0f) << "the sides differ in shape, not only in colour";

    Registry()->SettingsController->SetColorBlindPalette(false);
    Frames(1);
    // Going back has to undo the tints and close the enemy's ring again, not merely stop colouring
    // new units.
    EXPECT_EQ(home->SpriteRenderers.front()->Tint, Color::White());
    EXPECT_EQ(enemy->SpriteRenderers.front()->Tint, episodeTint);
    EXPECT_EQ(ring(enemy)->ArcSweepDegrees, 360.0f);
}
