#pragma once
// The army panel at the bottom of the battle: a header with the army's size against its limit, the
// buy amount switch (x1, x10, MAX) and, with two kinds or more, one dot per kind that shows which row is
// in view; a list that shows one kind's row at a time (its portrait, name and upgrade buttons) and
// settles on whole rows when swiped; and under it, always in view, the button that opens the unlock
// popup for the next kind, with how far the gold is from its price. The first time a player taps the
// same upgrade again and again, a hint says that holding the button keeps buying.

#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class GameController;
class Image;
class ScrollRect;
class Text;
class Transform;
class UnitUI;
class UpgradeButtonUI;

class ArmyPageUI : public Component {
public:
    explicit ArmyPageUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Taps on one button this close together count as a player tapping again and again.
    static constexpr double REPEAT_TAP_GAP = 1.0;
    /// Taps in a row on one button that bring up the hold hint.
    static constexpr int REPEAT_TAPS_FOR_HINT = 3;
    /// Seconds the hold hint stays.
    static constexpr double HINT_SECONDS = 4.0;

    Text* UnlockNewUnitCostText = nullptr;
    /// How far the gold is from the next kind's price ("$1.20K to go"), under the price.
    Text* UnlockNewUnitProgressText = nullptr;
    /// The share of the next kind's price the gold covers, as a strip along the button's foot.
    Image* UnlockNewUnitProgressFill = nullptr;
    Transform* HeaderTransform = nullptr;
    /// The rows' parent.
    Transform* ContentTransform = nullptr;
    /// The unlock row, under the list and never scrolled.
    Transform* UnlockNewUnitTransform = nullptr;
    Button* UnlockNewUnitButton = nullptr;
    Text* MaxUnitCountText = nullptr;
    Text* UnlockNewUnitText = nullptr;
    ::ScrollRect* ScrollRect = nullptr;
    /// The x1 / x10 / MAX switch.
    Button* BuyAmountButton = nullptr;
    Text* BuyAmountText = nullptr;
    /// One dot per row in the header, shown with two kinds or more.
    Transform* RowDotsTransform = nullptr;
    /// "Hold a button to keep buying", above the panel.
    GameObject* HoldHint = nullptr;

    void Init(GameController* gameController);
    /// Builds the panel under this object.
    void Build();
    void OnUnlockNewUnitClicked();
    /// x1 -> x10 -> MAX -> x1; stored with the settings and shown on every button at once.
    void OnBuyAmountClicked();
    const std::vector<UnitUI*>& UnitUIs() const { return _unitUIs; }
    UnitUI* RowOf(int unitId) const;
    /// The row the list shows (or is settling on), 0 for the first kind.
    int RowInView() const;
    /// Moves the list to `row` (the list eases there).
    void ShowRow(int row);
    bool IsHoldHintShown() const;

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
    void RefreshBuyAmount();
    void RefreshDots();
    void SettleList();
    void OnBought(UpgradeButtonUI* button, bool held);

    GameController* _gameController = nullptr;
    std::vector<UnitUI*> _unitUIs;
    std::vector<Button*> _dots;
    /// A home unit spawned or died: refresh once more after the frame's handlers have run.
    bool _refreshPending = false;
    int _targetRow = -1;
    int _shownDot = -1;
    const UpgradeButtonUI* _lastTapped = nullptr;
    double _lastTapTime = -1.0;
    int _tapsInARow = 0;
    double _hintShownAt = -1.0;
    Subscription _state;
    Subscription _unlocked;
    Subscription _gold;
    Subscription _spawned;
    Subscription _died;
    std::vector<Subscription> _bought;
};
