#include "battle/BattleCrowd.h"

#include <cmath>

#include "battle/Level.h"
#include "battle/SpawnController.h"
#include "combat/Character.h"
#include "economy/GameResources.h"
#include "platform/random/Random.h"

namespace {
const int HOME_KINDS[] = {0, 1, 2, 3, 4};
const int ENEMY_KINDS[] = {6, 7, 8, 9, 10, 11};
// The 300-character crowd fills two 10 x 6.5 m bands; other sizes scale both sides by sqrt(n / 300).
constexpr float REFERENCE_CROWD = 300.0f;
}  // namespace

void BattleCrowd::Fill(SpawnController& army, Level& level, const GameResources& resources, int count) {
    const float spread = std::sqrt(static_cast<float>(count) / REFERENCE_CROWD);
    const float halfWidth = 5.0f * spread;
    const float depth = 6.5f * spread;
    const int homeCount = count / 2 - static_cast<int>(army.HomeCharacters.size());
    for (int i = 0; i < homeCount; ++i) army.SpawnCharacter(true, HOME_KINDS[i % 5], 1);
    for (const Ref<Character>& c : army.HomeCharacters) {
        if (!c) continue;
        c->GetTransform().SetPosition(
            {Random::Range(-halfWidth, halfWidth), Random::Range(-3.0f - depth, -3.0f), 0.0f});
    }
    const int enemyCount = count - count / 2 - static_cast<int>(level.Characters.size());
    for (int k = 0; k < enemyCount; ++k) {
        Character* enemy =
            Level::InstantiateEnemy(resources.GetUnitData(ENEMY_KINDS[k % 6]), &level.GetTransform());
        if (!enemy) continue;
        enemy->GetTransform().SetPosition(
            {Random::Range(-halfWidth, halfWidth), Random::Range(-0.5f, -0.5f + depth), 0.0f});
        level.Characters.push_back(Ref<Character>(enemy));
        enemy->InitializeCharacter(level.Field.Get(), false, false);
    }
    const BigAmount endless = BigAmount::FromMantissaExponent(1.0, 30);
    auto harden = [&](const CharacterList& list) {
        for (const Ref<Character>& c : list)
            if (c) c->MaxHealth = c->Health = endless;
    };
    harden(army.HomeCharacters);
    harden(level.Characters);
}
