#pragma once
// Shared rules and tables of the economy, card, workshop and unlock code: the growth polynomial,
// card stars and slot prices, the unit unlock price, the card draw, the workshop group queries,
// chance rolls and a few scene-tree helpers. Stateless apart from its constant tables.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "economy/BigAmount.h"
#include "economy/CardEnum.h"
#include "economy/OrderedMap.h"
#include "economy/WorkshopCategory.h"
#include "platform/core/GameObject.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiPalette.h"

class GameResources;
struct PolynomialData;
struct WorkshopUpgradeGroupData;

class GameUtilities {
public:
    /// Copies needed for each further star; their sum (80) is where a card stops being drawn.
    static constexpr std::array<int, 6> CardLevelCounts = {3, 5, 8, 12, 20, 32};
    static constexpr int MAX_CARD_COPIES = 80;
    /// Gem price of the next card slot, indexed by the slots already unlocked.
    static constexpr std::array<int, 17> NewCardSlotCosts = {
        0, 50, 100, 200, 300, 400, 500, 600, 750, 1000, 1200, 1400, 1600, 1800, 2500, 3500, 4500};
    static constexpr int UNAVAILABLE_SLOT_COST = 99999;

    static constexpr Color RedTextColor = UiPalette::PRICE_UNAFFORDABLE;
    static constexpr Color WhiteColor = UiPalette::TEXT_WHITE;
    static constexpr Color PoisonColor = Color::Rgb8(78, 197, 25, 255);
    static constexpr Color PoisonParticleColor = Color::Rgb8(63, 157, 20, 255);

    /// The curve at an integer level; 0 for an unknown curve form.
    static BigAmount GetPolynomial(int level, const PolynomialData& data);
    /// (baseValue + growthRate ^ exponent) x multiplier, floored when below 1000.
    static BigAmount GetPolynomialValueInt(float baseValue, float growthRate, float exponent,
                                           double multiplier);
    /// Gold price of the next unit kind when the run has `unitCount` kinds: 250 x 10^unitCount.
    static BigAmount GetNewUnitUnlockCost(int unitCount);

    /// Card progress from a copy count: numerator, denominator and stars (1 to 7).
    static int GetLevelCardCount(int count);
    static int GetNextLevelCardCount(int count);
    static int GetCardStarCount(int count);
    /// Gem price of the next card slot when `count` slots are unlocked.
    static int GetNewCardSlotCost(int count);
    /// A uniformly drawn card among Power..MaxUnit with fewer than 80 copies in `cardlevels`
    /// (card name to copies); None when every one of them is complete.
    static CardEnum GetRandomNewCard(const OrderedMap<std::string, int>& cardlevels);

    /// The unlocked groups of one workshop tab, in unlock order; unknown titles are skipped.
    static std::vector<const WorkshopUpgradeGroupData*> GetUnlockedWorkshopUpgradeGroupsByCategory(
        const GameResources& resources, const std::vector<std::string>& group, WorkshopCategory category);
    /// The first group of `all` in that tab that is neither unlocked nor a starter group.
    static const WorkshopUpgradeGroupData* GetNextWorkshopUpgradeGroupCategory(
        const std::vector<std::string>& unlockedGroups, const std::vector<WorkshopUpgradeGroupData>& all,
        WorkshopCategory category);

    /// True with a chance of `randomChance` percent (a uniform draw in [0, 100] at most the chance).
    static bool IsRandom(float randomChance);
    /// A uniform integer in [min, max) not in `numbers`; at least one such value must exist.
    static int GetRandomIntNotIncluding(int min, int max, const std::vector<int>& numbers);
    /// A 64-bit id for a newly spawned character: local time in ticks plus a random 31-bit number.
    static std::int64_t GetUniqueId();
    /// Whether a circle lies wholly inside the camera's view, given the view's corners.
    static bool IsDungeonEnemyInsideCamera(Vector2 position, float radius, Vector2 viewBottomLeft,
                                           Vector2 viewBottomRight, Vector2 viewTopLeft);

    /// Every descendant of `parent` (depth first, children in order) carrying a T.
    template <class T>
    static std::vector<GameObject*> FindChildrenWithScriptType(GameObject* parent) {
        std::vector<GameObject*> out;
        if (parent) CollectChildren<T>(parent, out);
        return out;
    }
    /// Puts `root` and all its descendants on `layer`.
    static void SetLayerAllChildren(GameObject* root, int layer);

private:
    template <class T>
    static void CollectChildren(GameObject* parent, std::vector<GameObject*>& out) {
        for (auto* child : parent->GetTransform().Children()) {
            GameObject* go = child->GetGameObject();
            if (go->GetComponent<T>()) out.push_back(go);
            CollectChildren<T>(go, out);
        }
    }
};
