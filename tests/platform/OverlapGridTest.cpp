#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "platform/math/OverlapGrid.h"

namespace {
using Box = OverlapGrid::Box;

bool AnyByTestingEvery(const std::vector<Box>& kept, const Box& box) {
    return std::any_of(kept.begin(), kept.end(), [&](const Box& k) { return OverlapGrid::Overlap(k, box); });
}
}  // namespace

// The grid must answer as testing every box would, wherever the boxes are: the labels of a crowd
// use it to decide which to hide, and the choice must not depend on how it is found.
TEST(OverlapGridTest, AnswersAsTestingEveryBoxWouldForCrowdsAndOddBoxes) {
    constexpr float INF = std::numeric_limits<float>::infinity();
    constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
    struct Layout {
        const char* Name;
        float Spread;  // boxes' centres in [-Spread, Spread] around the middle of the screen
        float Size;    // largest half size
        int Count;
    };
    const Layout layouts[] = {
        {"a packed crowd", 60.0f, 40.0f, 400},           {"a screenful", 900.0f, 35.0f, 400},
        {"far off the grid", 40000.0f, 3000.0f, 300},    {"tiny boxes", 5.0f, 0.5f, 300},
        {"cells of their own size", 640.0f, 32.0f, 500},
    };
    for (const Layout& layout : layouts) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> centre(-layout.Spread, layout.Spread);
        std::uniform_real_distribution<float> half(0.0f, layout.Size);
        OverlapGrid grid(64.0f);
        std::vector<Box> kept;
        int hidden = 0;
        for (int i = 0; i < layout.Count; ++i) {
            const float x = 540.0f + centre(rng), y = 960.0f + centre(rng);
            const float w = half(rng), h = half(rng);
            const Box box{x - w, y - h, x + w, y + h};
            const bool want = AnyByTestingEvery(kept, box);
            ASSERT_EQ(grid.OverlapsAny(box), want) << layout.Name << ", box " << i;
            if (want) {
                ++hidden;
                continue;
            }
            grid.Add(box);
            kept.push_back(box);
        }
        if (layout.Spread < 100.0f) {
            EXPECT_GT(hidden, 0) << layout.Name << " has overlaps to find";
        }
    }

    // Boxes touching at an edge, upside down, infinite or not a number.
    const Box oddBoxes[] = {
        {0, 0, 64, 64},
        {64, 0, 128, 64},
        {63.9f, 63.9f, 70, 70},
        {200, 200, 150, 150},
        {160, 160, 170, 170},
        {-INF, 500, INF, 510},
        {300, 505, 301, 506},
        {NaN, 0, 10, 10},
        {5, 5, 6, 6},
        {1e30f, 1e30f, INF, INF},
        {1e31f, 1e31f, 2e31f, 2e31f},
        {-1e9f, -1e9f, -1e9f + 1e3f, -1e9f + 1e3f},
        {-1e9f + 10, -1e9f + 10, -1e9f + 20, -1e9f + 20},
    };
    OverlapGrid grid(64.0f);
    std::vector<Box> kept;
    for (const Box& box : oddBoxes) {
        const bool want = AnyByTestingEvery(kept, box);
        EXPECT_EQ(grid.OverlapsAny(box), want) << box.X0 << "," << box.Y0 << " " << box.X1 << "," << box.Y1;
        grid.Add(box);
        kept.push_back(box);
    }
    // Any cell size, even a useless one, still gives the same answers.
    for (float cellSize : {0.0f, -5.0f, 1e-30f, 1e38f, std::numeric_limits<float>::infinity(), NaN}) {
        OverlapGrid odd(cellSize);
        std::vector<Box> added;
        for (const Box& box : oddBoxes) {
            EXPECT_EQ(odd.OverlapsAny(box), AnyByTestingEvery(added, box)) << "cell size " << cellSize;
            odd.Add(box);
            added.push_back(box);
        }
    }
    // Clearing forgets every box, again and again.
    for (int round = 0; round < 3; ++round) {
        grid.Clear();
        EXPECT_EQ(grid.Count(), 0u);
        EXPECT_FALSE(grid.OverlapsAny({0, 0, 1000, 1000}));
        grid.Add({10, 10, 20, 20});
        EXPECT_TRUE(grid.OverlapsAny({15, 15, 16, 16}));
    }
}
