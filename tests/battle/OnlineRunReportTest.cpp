#include "GameTestSupport.h"
#include "battle/Level.h"
#include "battle/LevelController.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/UserController.h"
#include "platform/services/ServiceJournal.h"

// A run as the player plays it, seen from the service journal: the level progression events of
// game analytics, and at the end the run report with its backend request (no backend: an empty
// record).
class OnlineRunReportTest : public GameTest {};

TEST_F(OnlineRunReportTest, LevelsAndTheRunEndReachTheJournal) {
    auto* registry = Registry();
    registry->UserController->InitUser();
    OpenGameplay(GameType::Default);
    auto* levels = GameController::Instance->LevelController;
    auto* world = GameController::Instance->WorldController;
    ServiceJournal& journal = *registry->Journal;
    EXPECT_EQ(journal.Count("gameanalytics", "progression_Start"), 1u);

    for (auto& c : CharacterList(levels->CurrentLevel()->Characters))
        if (c && !c->IsDead) c->Die();
    Frames(2);
    ASSERT_EQ(world->GetLevel(), 2);
    EXPECT_EQ(journal.Count("gameanalytics", "progression_Complete"), 1u);
    EXPECT_EQ(journal.Count("gameanalytics", "progression_Start"), 2u);

    // The army falls on level 2; the run ends and is reported.
    world->Crown = BigAmount(5);  // a run that earned crowns shows the end of the run
    auto* spawn = GameController::Instance->SpawnController;
    for (auto& c : CharacterList(spawn->HomeCharacters))
        if (c && !c->IsDead) c->TakeDamage(nullptr, c->Health + BigAmount(1));
    Seconds(2.0f);
    const auto& entries = journal.Entries();
    auto find = [&](const std::string& name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const JournalEntry& e) { return e.Name == name; });
    };
    auto fail = find("progression_Fail");
    ASSERT_NE(fail, entries.end());
    EXPECT_EQ(fail->Parameters,
              R"({"status":"Fail","progression01":"E_1","progression02":"A_1","progression03":"L_2"})");
    auto complete = find("run_complete");
    ASSERT_NE(complete, entries.end());
    EXPECT_EQ(complete->Parameters, R"({"episode":1,"level_reached":2,"run_count":0})");
    EXPECT_TRUE(
        Log::WasCaptured("UpdateEpisodeRequest: no backend host is set; completing with an empty record"));
    EXPECT_TRUE(Log::WasCaptured("UpdateEpisode answered, success: False"));
}
