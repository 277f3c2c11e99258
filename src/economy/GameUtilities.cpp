/*
 * Computes prices and upgrade values as BigAmount, turns card copy counts into progress, and picks
 * cards, numbers and workshop groups. The two curve functions share one cut-off that drops
 * fractions from small amounts. Card draws read the caller's copy counts and leave the recording
 * of the drawn card to the caller. The workshop queries hand back pointers to catalogue records
 * instead of copies. Nothing is kept between calls, so results depend on the arguments, the
 * constant tables, Random and the clock.
 */
#include "economy/GameUtilities.h"

#include <algorithm>
#include <climits>

#include "economy/GameResources.h"
#include "economy/PolynomialData.h"
#include "economy/WorkshopUpgradeGroupData.h"
#include "platform/random/Random.h"
#include "platform/time/WallClock.h"

namespace {
const BigAmount THOUSAND(1000);

// Drops the fraction only while it is a visible part of the amount: 999.7 becomes 999, while
// 1000.5 passes unchanged.
BigAmount CutBelowThousand(const BigAmount& value) {
    return value < THOUSAND ? value.Floor() : value;
}
}  // namespace

BigAmount GameUtilities::GetPolynomial(int level, const PolynomialData& data) {
    BigAmount value;
    // The products and sums of the level are single precision, as the curves were tuned with.
    const float scaledLevel = data.GrowthRate * static_cast<float>(level);
    const BigAmount growth = BigAmount(scaledLevel).Pow(data.Exponent);
    // With Base 10, GrowthRate 2, Exponent 2 and level 3, growth is 6^2 = 36: BaseLevel gives 46,
    // and BaseLevelSumLevel adds the level for 49.
    switch (data.PolynomialOption) {
        case PolynomialOption::BaseLevel:
            value = BigAmount(data.Base) + growth;
            break;
        case PolynomialOption::BaseLevelSumLevel:
            value = BigAmount(data.Base + static_cast<float>(level)) + growth;
            break;
    }
    if (data.IsInteger) value = CutBelowThousand(value);
    return value;
}

BigAmount GameUtilities::GetPolynomialValueInt(float baseValue, float growthRate, float exponent,
                                               double multiplier) {
    // The cut comes after the multiplier, so fractions count until the end: (5 + 2^3) x 1.5 = 19.5
    // gives 19.
    return CutBelowThousand((BigAmount(baseValue) + BigAmount(growthRate).Pow(exponent)) *
                            BigAmount(multiplier));
}

BigAmount GameUtilities::GetNewUnitUnlockCost(int unitCount) {
    return (BigAmount(250) * BigAmount::PowerOfTen(unitCount)).Round();
}

int GameUtilities::GetLevelCardCount(int count) {
    int remaining = count;
    // No break is needed: the entries rise, so once one does not fit, no later one can. For 10
    // copies, 3 and 5 come off and 2 remain.
    for (int entry : CardLevelCounts)
        if (remaining >= entry) remaining -= entry;
    return remaining;
}

int GameUtilities::GetNextLevelCardCount(int count) {
    for (int entry : CardLevelCounts)
        if (entry > count) return entry;
    return CardLevelCounts.back();
}

int GameUtilities::GetCardStarCount(int count) {
    for (size_t i = 0; i < CardLevelCounts.size(); ++i)
        if (CardLevelCounts[i] > count) return static_cast<int>(i) + 1;
    return static_cast<int>(CardLevelCounts.size()) + 1;
}

int GameUtilities::GetNewCardSlotCost(int count) {
    // Both bounds are checked before indexing; a negative count, or 17 and above, falls through to
    // the unavailable price.
    if (count >= 0 && count < static_cast<int>(NewCardSlotCosts.size())) return NewCardSlotCosts[count];
    return UNAVAILABLE_SLOT_COST;
}

CardEnum GameUtilities::GetRandomNewCard(const OrderedMap<std::string, int>& cardlevels) {
    std::vector<CardEnum> candidates;
    for (int value = 0; value < 20; ++value) {
        const auto card = static_cast<CardEnum>(value);
        if (value > static_cast<int>(CardEnum::MaxUnit)) continue;  // special cards are never drawn
        const int* copies = cardlevels.Find(CardEnumName(card));
        // A card missing from the map has no copies yet and stays in the draw.
        if (!copies || *copies < MAX_CARD_COPIES) candidates.push_back(card);
    }
    // This must precede the draw, since an empty list has no valid index.
    if (candidates.empty()) return CardEnum::None;
    return candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
}

std::vector<const WorkshopUpgradeGroupData*> GameUtilities::GetUnlockedWorkshopUpgradeGroupsByCategory(
    const GameResources& resources, const std::vector<std::string>& group, WorkshopCategory category) {
    std::vector<const WorkshopUpgradeGroupData*> out;
    for (const auto& title : group) {
        const WorkshopUpgradeGroupData* data = resources.GetWorkshopUpgradeGroupData(title);
        // Order and duplicates follow the titles in `group`.
        if (data && data->WorkshopCategory == category) out.push_back(data);
    }
    return out;
}

const WorkshopUpgradeGroupData* GameUtilities::GetNextWorkshopUpgradeGroupCategory(
    const std::vector<std::string>& unlockedGroups, const std::vector<WorkshopUpgradeGroupData>& all,
    WorkshopCategory category) {
    for (const auto& group : all) {
        if (group.WorkshopCategory != category || group.IsStarter()) continue;
        if (std::find(unlockedGroups.begin(), unlockedGroups.end(), group.Title) != unlockedGroups.end())
            continue;
        // Points into `all`, so that vector must outlive the result and not be resized meanwhile.
        // Its order decides which group comes next.
        return &group;
    }
    return nullptr;
}

bool GameUtilities::IsRandom(float randomChance) {
    // A chance of 100 always passes, and a negative one never does.
    return Random::Range(0.0f, 100.0f) <= randomChance;
}

int GameUtilities::GetRandomIntNotIncluding(int min, int max, const std::vector<int>& numbers) {
    // The caller guarantees a free value; the bound keeps a broken call from spinning forever.
    for (int attempt = 0; attempt < 100000; ++attempt) {
        const int value = Random::Range(min, max);
        if (std::find(numbers.begin(), numbers.end(), value) == numbers.end()) return value;
    }
    // Tries each value in turn, so a free one is found if it exists; `min` comes back only when
    // all are taken.
    for (int value = min; value < max; ++value)
        if (std::find(numbers.begin(), numbers.end(), value) == numbers.end()) return value;
    return min;
}

std::int64_t GameUtilities::GetUniqueId() {
    // Ticks are 100 ns since 0001-01-01 in local time.
    constexpr std::int64_t EPOCH_SECONDS_FROM_YEAR_1 = 62135596800LL;
    constexpr std::int64_t TICKS_PER_SECOND = 10000000LL;
    const std::int64_t utc = WallClock::UtcNow();
    const std::int64_t localSeconds = utc + WallClock::UtcOffset(utc);
    const std::int64_t ticks = (localSeconds + EPOCH_SECONDS_FROM_YEAR_1) * TICKS_PER_SECOND +
                               static_cast<std::int64_t>(WallClock::Milliseconds()) * 10000LL;
    // The random part spans up to about 215 seconds of ticks, so ids do not sort by spawn time.
    return ticks + Random::Range(0, INT_MAX);
}

bool GameUtilities::IsDungeonEnemyInsideCamera(Vector2 position, float radius, Vector2 viewBottomLeft,
                                               Vector2 viewBottomRight, Vector2 viewTopLeft) {
    // Strict comparisons make a circle touching an edge count as outside: with the left edge at 0
    // and radius 1, x = 1 fails and x = 1.5 passes.
    return viewBottomLeft.x < position.x - radius && viewBottomRight.x > position.x + radius &&
           viewBottomLeft.y < position.y - radius && viewTopLeft.y > position.y + radius;
}

void GameUtilities::SetLayerAllChildren(GameObject* root, int layer) {
    if (!root) return;
    root->Layer = layer;
    for (auto* child : root->GetTransform().Children()) SetLayerAllChildren(child->GetGameObject(), layer);
}
