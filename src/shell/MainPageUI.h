#pragma once
// The battle page of the menu: the episode button and the play button that starts a run. On
// arrival it offers an interrupted run back, and after the runs that earn it asks for a rating.
// While a tab tutorial points elsewhere, the play button says where to tap first instead.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/TweenHandle.h"
#include "shell/MenuContext.h"

class Button;
class EconomyController;
class TabBarUI;
class EpisodeButtonUI;
class GameObject;
class Text;

class MainPageUI : public Component {
public:
    explicit MainPageUI(const MenuContext& context) : _context(context) {}

    static constexpr const char* WORLD_KEY = "world";
    static constexpr const char* WORLD_HASH_KEY = "world_hash";
    /// The current level from which the level rating request is made.
    static constexpr int RATE_US_LEVEL = 15;

    ::EpisodeButtonUI* EpisodeButtonUI = nullptr;
    Button* PlayButton = nullptr;
    /// Opens the statistics of the last runs.
    Button* StatsButton = nullptr;
    /// Under the play button while a tab tutorial holds the run back: where to tap first.
    Text* PlayHintText = nullptr;

    /// The line that tells the player to visit `tabTitle` before playing.
    static std::string PlayHint(const std::string& tabTitle);
    /// True while a tab tutorial holds the run back.
    bool IsPlayHeld() const { return !_heldFor.empty(); }

    /// Builds the page's layout under this object; `economy` prices the episode's crown multiplier.
    void Build(EconomyController* economy = nullptr);
    void OnPlayButtonClicked();
    void OnStatsButtonClicked();
    /// Shows the rating popup when this session has earned it; true when it did.
    bool CheckRateUs();

    /// The tab bar, whose tutorials lock the play button while they run.
    void ListenTo(TabBarUI& bar);
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void HoldPlay(const std::string& tabTitle);
    /// A tap on PLAY while it is held.
    void PulsePlayHint();
    std::string _heldFor;
    TweenHandle _hintPulse;
    Subscription _tutorialStarted;
    Subscription _tutorialCompleted;

private:
    ::UserController* Profile() const { return _context.UserController; }
    MenuContext _context;
};
