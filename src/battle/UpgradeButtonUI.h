#pragma once
// One upgrade button of a unit kind (an extra unit, power, health or attack speed): shows what a tap
// adds ("+12 power") and what it costs in the player's buy amount (x1, x10 or MAX), buys on a tap,
// and keeps buying while held. A button the gold does not reach is greyed out with a grey price; one
// that comes within reach gives a short pulse.

#include <utility>

#include "battle/BattleContext.h"
#include "economy/BigAmount.h"
#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/math/Color.h"
#include "platform/ui/UiPalette.h"

class Button;
class Image;
class PressButtonUI;
class Text;

class UpgradeButtonUI : public Component {
public:
    explicit UpgradeButtonUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Raised after every purchase with the kind and what was bought: once per level, so a tap that
    /// buys ten levels raises it ten times.
    static inline Event<int, ::UpgradeType> UpgradeButtonClicked;
    /// Raised once per tap or hold repeat that bought something: the button and whether it was a hold.
    Event<UpgradeButtonUI*, bool> Bought;

    /// The price of a button the gold does not reach.
    static constexpr Color DISABLED_COST_COLOR = UiPalette::PRICE_OUT_OF_REACH;
    /// Seconds of the pulse a button gives when it comes within reach.
    static constexpr float PULSE_SECONDS = 0.35f;

    ::UpgradeType UpgradeType = ::UpgradeType::Power;
    ::Button* Button = nullptr;
    ::PressButtonUI* PressButtonUI = nullptr;
    /// What the button buys ("UNITS", "POWER"...), on top.
    Text* CaptionText = nullptr;
    Text* CostText = nullptr;
    /// What a tap adds: "+1 unit", "+12 power".
    Text* ValueText = nullptr;

    void Init(int unitId);
    void UpdateUI();
    bool CanSpawnUnit() const;
    void EnableButton(bool enabled);
    /// Buys what a tap buys in the current buy amount.
    void OnButtonClicked();
    int UnitId() const { return _unitId; }
    bool IsEnabled() const { return _enabled; }
    /// The player switched between x1, x10 and MAX: price, gain and look follow at once.
    void OnBuyAmountChanged();
    /// Levels a tap buys at most now (1, 10 or MAX's bound).
    int LevelCap() const;
    /// The text of what `gain` adds for `type`: "+1 unit", "+10 units", "+1.10 power".
    static std::string GainText(::UpgradeType type, const BigAmount& gain);
    /// Whether the pulse is running.
    bool IsPulsing() const { return _pulseStart >= 0.0; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    /// Builds a button for `type` under `parent` (caption, value and cost labels).
    static UpgradeButtonUI* Create(Transform* parent, ::UpgradeType type, const BattleContextPtr& context);

private:
    BattleContextPtr _context;
    /// "FULL" on the UNITS price while the army is at its cap.
    void ShowArmyFull();
    void Refresh();
    void ApplyLook();
    void Buy(bool held);
    int _unitId = -1;
    bool _enabled = false;
    bool _lookEnabled = true;
    bool _playing = false;
    double _pulseStart = -1.0;
    Subscription _gold;
    Subscription _state;
    Subscription _spawned;
    Subscription _hold;
    Subscription _display;
};
