#pragma once
// The first battle's lesson: it points at UNITS, then POWER, lets the first level be fought, then
// points at NEW UNIT, each time with a gift of the gold the tap costs. While a step waits for its
// tap the enemies, the army and the level's clock hold, but the game keeps playing (the HUD stays
// live, unlike the game's pause). It runs in a profile's first runs until it is done or skipped,
// and the profile remembers that it was.

#include <string>
#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "economy/UpgradeType.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

class BigAmount;
class Button;
class Character;
class Level;

enum class FirstBattleStep { Off, Units, Power, Fight, NewUnit, Done };

class FirstBattleTutorial : public Component {
public:
    explicit FirstBattleTutorial(BattleContextPtr context) : _context(std::move(context)) {}

    /// The lesson's tuning, from data/tutorial.json ("FirstBattle").
    struct Settings {
        /// A profile meets the lesson in its runs up to this one (a player who left the first run
        /// early sees it again in the second); older profiles never do.
        int LastRun = 2;
        /// The kinds the NEW UNIT gift offers (unit ids), when still locked; empty: the usual draw.
        std::vector<int> GiftKinds{1, 3};
    };
    /// Reads the tuning from the design data folder; a missing file or a bad value keeps the
    /// default, with a log line naming it (a bad value is also added to `problems` when given, for the
    /// data check).
    static Settings LoadSettings(const std::string& dataDir, std::vector<std::string>* problems = nullptr);
    /// The tuning in force (read once per process from the design data).
    static const Settings& CurrentSettings();
    /// Seconds the closing line stays after the last step.
    static constexpr float DONE_SECONDS = 4.0f;

    /// Raised whenever the step changes.
    Event<FirstBattleStep> StepChanged;

    FirstBattleStep Step() const { return _step; }
    /// True while the current step is waiting for its tap and the battle holds for it.
    bool IsHolding() const { return _isHolding; }
    /// Whether the battle is in play (not paused by a popup, not over).
    bool IsPlaying() const;
    /// The button the current step points at, or null (no step, or its row is not built yet).
    Button* Target() const;
    /// What the step asks for: the purchase's unit kind and type; `isNewKind` for the unlock.
    bool Purchase(int& unitId, UpgradeType& type, bool& isNewKind) const;
    /// The short line shown with the step.
    std::string Line() const;
    static std::string LineOf(FirstBattleStep step);
    /// Ends the lesson at once; the profile remembers it as done.
    void Skip();
    /// Whether the lesson runs in this battle (a default run of a young profile that has not done it).
    bool ShouldRun() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Begin(FirstBattleStep step);
    void Complete();
    /// Tops the run's gold up to `price` when it falls short (the step's gift).
    void Gift(const BigAmount& price);
    /// Prepares the unlock popup's next offer from the gift kinds (the popup then offers it as drawn).
    void DrawGiftOffer();
    /// The price of what the step asks for, and whether it can be bought now.
    bool CanBuyTarget(BigAmount& price) const;
    void ApplyHold();
    void ReleaseHold();
    void OnPurchase(int unitId, UpgradeType type);
    void OnNewKind();
    void OnLevelLoaded();

    BattleContextPtr _context;
    FirstBattleStep _step = FirstBattleStep::Off;
    bool _isHolding = false;
    bool _started = false;
    float _doneTime = 0.0f;
    /// Characters this lesson holds, let go together.
    std::vector<Ref<Character>> _held;
    Subscription _state;
    Subscription _upgraded;
    Subscription _unlocked;
    Subscription _levelLoaded;
};
