#pragma once
// One upgrade button of a unit kind (an extra unit, power, health or attack speed): shows the
// next level's value and its gold price, buys on a tap, and keeps buying while held.

#include <utility>

#include "battle/BattleContext.h"
#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/ui/UiPalette.h"

class Button;
class PressButtonUI;
class Text;

class UpgradeButtonUI : public Component {
public:
    explicit UpgradeButtonUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Raised after every purchase with the kind and what was bought.
    static inline Event<int, ::UpgradeType> UpgradeButtonClicked;

    static constexpr Color DISABLED_COST_COLOR = UiPalette::PRICE_UNAFFORDABLE;

    ::UpgradeType UpgradeType = ::UpgradeType::Power;
    ::Button* Button = nullptr;
    ::PressButtonUI* PressButtonUI = nullptr;
    Text* CostText = nullptr;
    Text* ValueText = nullptr;

    void Init(int unitId);
    void UpdateUI();
    bool CanSpawnUnit() const;
    void EnableButton(bool enabled);
    void OnButtonClicked();
    int UnitId() const { return _unitId; }
    bool IsEnabled() const { return _enabled; }

    void Awake() override;
    void OnDestroy() override;

    /// Builds a button for `type` under `parent` (caption, value and cost labels).
    static UpgradeButtonUI* Create(Transform* parent, ::UpgradeType type, const BattleContextPtr& context);

private:
    BattleContextPtr _context;
    /// "MAX" on the UNITS price while the army is at its cap.
    void ShowArmyFull();
    void Refresh();
    int _unitId = -1;
    bool _enabled = false;
    bool _playing = false;
    int _decimals = 2;
    Subscription _gold;
    Subscription _state;
    Subscription _spawned;
    Subscription _hold;
    Subscription _display;
};
