/*
 * Checks the static helpers of Level that decide how many characters a level gets, how they are
 * split over the spawn areas and where the grid cells lie, all by plain calls with no scene.
 */
#include <gtest/gtest.h>

#include "battle/Level.h"

TEST(LevelGenerationTest, CountGrowsWithTheLevelAndNeverFallsBelowFour) {
    struct Case {
        int No;
        int Capacity;
        int Expected;
    };
    // Level 15 with room for 60 gives 30, and level 30 reaches the full 60. Level 1 is lifted to
    // 4, but capacity wins over that minimum, so room for 3 gives 3.
    const Case cases[] = {{1, 60, 4}, {15, 60, 30}, {30, 60, 60}, {1, 3, 3}, {30, 0, 0}, {45, 60, 60}};
    for (const Case& c : cases)
        EXPECT_EQ(Level::GetGeneratedCount(c.No, c.Capacity), c.Expected)
            << "level " << c.No << " cap " << c.Capacity;
}

TEST(LevelGenerationTest, AreasShareByCapacityThenTakeTheRestInTurn) {
    EXPECT_EQ(Level::DistributeSpawnCounts({10, 30}, 8), (std::vector<int>{3, 5}));
    EXPECT_EQ(Level::DistributeSpawnCounts({10, 30}, 40), (std::vector<int>{10, 30}));
    EXPECT_EQ(Level::DistributeSpawnCounts({0, 8, 4}, 5), (std::vector<int>{0, 4, 1}));
    EXPECT_EQ(Level::DistributeSpawnCounts({2, 2}, 9), (std::vector<int>{2, 2}))
        << "never more than the areas hold";
    EXPECT_EQ(Level::DistributeSpawnCounts({}, 4), (std::vector<int>{}));
}

TEST(LevelGenerationTest, CellGridStartsInsideTheTopLeftCornerAndRunsRowByRow) {
    EXPECT_EQ(Level::GetMaxSpawnCount({2.0f, 1.0f}), 8);
    EXPECT_EQ(Level::GetMaxSpawnCount({1.4f, 0.4f}), 3);
    EXPECT_EQ(Level::GetMaxSpawnCount({0.1f, 3.0f}), 0);
    const std::vector<Vector2> cells = Level::GetCellPositions({1.0f, -2.0f}, {2.0f, 1.0f});
    ASSERT_EQ(cells.size(), 8u);
    // Top-left corner of the area is (0, -1.5); the first cell is 0.2 inside it.
    EXPECT_NEAR(cells[0].x, 0.2f, 1e-5f);
    EXPECT_NEAR(cells[0].y, -1.7f, 1e-5f);
    // Cells are 0.5 apart: the fourth is at 0.2 + 3 * 0.5 = 1.7, and the fifth starts the next
    // row.
    EXPECT_NEAR(cells[3].x, 1.7f, 1e-5f);
    EXPECT_NEAR(cells[3].y, -1.7f, 1e-5f);
    EXPECT_NEAR(cells[4].x, 0.2f, 1e-5f);
    EXPECT_NEAR(cells[4].y, -2.2f, 1e-5f);
}
