#pragma once
// The army panel at the bottom of the battle: a header with the army's size against its limit, a
// scrolling list with one row per unit kind in the army (its portrait, name and upgrade buttons),
// and as the list's last row the button that opens the unlock popup for the next kind.

#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class GameController;
class ScrollRect;
class Text;
class Transform;
class UnitUI;

class ArmyPageUI : public Component {
public:
    explicit ArmyPageUI(BattleContextPtr context) : _context(std::move(context)) {}

    Text* UnlockNewUnitCostText = nullptr;
    Transform* HeaderTransform = nullptr;
    /// The rows' parent; the unlock row is always its last child.
    Transform* ContentTransform = nullptr;
    Transform* UnlockNewUnitTransform = nullptr;
    Button* UnlockNewUnitButton = nullptr;
    Text* MaxUnitCountText = nullptr;
    Text* UnlockNewUnitText = nullptr;
    ::ScrollRect* ScrollRect = nullptr;

    void Init(GameController* gameController);
    /// Builds the panel under this object.
    void Build();
    void OnUnlockNewUnitClicked();
    const std::vector<UnitUI*>& UnitUIs() const { return _unitUIs; }
    UnitUI* RowOf(int unitId) const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    BattleContextPtr _context;
    /// Adds a row for every kind of the army that has none yet, in army order.
    void AddMissingRows();
    void AddRow(int unitId);
    void RefreshSize();
    void RefreshUnlockButton(const BigAmount& gold);
    void RefreshAll();

    GameController* _gameController = nullptr;
    std::vector<UnitUI*> _unitUIs;
    /// A home unit spawned or died: refresh once more after the frame's handlers have run.
    bool _refreshPending = false;
    bool _scrollToEnd = false;
    Subscription _state;
    Subscription _unlocked;
    Subscription _gold;
    Subscription _spawned;
    Subscription _died;
};
