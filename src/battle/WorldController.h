#pragma once
// Owns the state of one run (army, gold, level reached, rewards earned) and keeps it in the
// key-value store so that an interrupted default run can be resumed.

#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class GameController;

class WorldController : public Component {
public:
    static inline Event<> GoldChanged;
    static inline Event<> CrownChanged;
    static inline Event<> PotionChanged;
    static inline Event<> UnitUpgraded;

    void Init(GameController* gameController) { _gameController = gameController; }
    /// Prepares the run state for the current game type.
    void LoadLevelData();

    /// Crowns earned in this run.
    BigAmount Crown;
    BigAmount Gold;

    void Update() override;

private:
    GameController* _gameController = nullptr;
};
