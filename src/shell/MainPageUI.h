#pragma once
// The battle page of the menu: the episode button and the play button that starts a run. On
// arrival it offers an interrupted run back, celebrates what the last run achieved (a best level,
// the next episode unlocked and selected), and after the runs that earn it asks for a rating.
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
    /// Opens the episode picker, as the episode card does.
    Button* EpisodesButton = nullptr;
    /// The ribbon over the episode card that celebrates the last run ("EPISODE 2 UNLOCKED!").
    GameObject* CelebrationRibbon = nullptr;
    class Text* CelebrationText = nullptr;
    /// Seconds the ribbon stays; the rating prompt, when due, waits for it.
    static constexpr float CELEBRATION_SECONDS = 2.5f;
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
    void OnEpisodesButtonClicked();
    /// Shows the rating popup when this session has earned it; true when it did. A milestone is
    /// asked about only after a run that beat the best level or cleared an episode; otherwise it
    /// waits, unmarked, for such a run.
    bool CheckRateUs();
    /// Puts up the ribbon for the last run's milestones, once; true when there was one.
    bool CelebrateLastRun();
    /// The ribbon's words for `milestones`, or "" when there is nothing to celebrate.
    static std::string CelebrationLine(const struct RunMilestones& milestones);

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
    float _celebrationElapsed = -1.0f;

private:
    ::UserController* Profile() const { return _context.UserController; }
    MenuContext _context;
};
