#pragma once
// The end of a run: shows its result for the run's kind, settles the profile (episode statistics,
// event gems, the ad-removal double), reports a default run to analytics and the backend, offers
// the crowns or potions once more for a rewarded advert, and takes the player back to the menu.

#include <memory>
#include <utility>

#include "battle/BattleContext.h"
#include "battle/RunOutcome.h"
#include "gameui/Popup.h"
#include "platform/core/Event.h"
#include "platform/pool/Prefab.h"
#include "services/RewardedVideoOffer.h"

class Button;
class GameObject;
class RectTransform;
class Text;
class UserController;
class WorldController;

class EndGamePopup : public Popup {
public:
    explicit EndGamePopup(BattleContextPtr context) : _context(std::move(context)) {}

    /// The popup as the battle of `context` shows it.
    static Prefab Template(BattleContextPtr context);

    /// Set by the popup manager before Init.
    bool IsEpisodeCompleted = false;

    // Groups, by game type and by result.
    GameObject* DefaultParent = nullptr;
    GameObject* DungeonParent = nullptr;
    GameObject* BossParent = nullptr;
    GameObject* FailParent = nullptr;
    GameObject* SuccessParent = nullptr;
    GameObject* DungeonFailParent = nullptr;
    GameObject* DungeonSuccessParent = nullptr;
    GameObject* BossFailParent = nullptr;
    GameObject* BossSuccessParent = nullptr;

    Button* RewardedButton = nullptr;
    GameObject* RewardedLoadedParent = nullptr;
    GameObject* RewardedLoadingParent = nullptr;
    Button* HomeButton = nullptr;
    RectTransform* HomeButtonRectTransfrom = nullptr;
    RectTransform* CrownRectTransform = nullptr;

    Text* RewardCrownText = nullptr;
    Text* HighestLevelText = nullptr;
    Text* LevelText = nullptr;
    Text* EpisodeText = nullptr;
    Text* DungeonRewardText = nullptr;
    Text* DungeonInfoText = nullptr;
    Text* DungeonGemText = nullptr;
    Text* DungeonRewardPotionText = nullptr;
    Text* BossInfoText = nullptr;
    Text* BossRewardText = nullptr;
    Text* BossGemText = nullptr;
    Text* BossRewardPotionText = nullptr;
    /// "NEW BEST LEVEL!" when the run went past the episode's best level.
    Text* NewBestText = nullptr;
    /// What the crowns below are: earned, or paid twice over.
    Text* EarnedText = nullptr;
    /// How close the next goal is: the best level, the episode's end, or the next episode.
    Text* GoalText = nullptr;

    /// The line under the crowns for a default run that reached `level` with the episode's best
    /// `best` before it: levels short of the best, levels left in the episode, or the next episode.
    static std::string GoalLine(int level, int best, int episode, bool isEpisodeCompleted, bool isUnlocked);

    void Init(Action onComplete) override;
    /// The popup manager's typed entry: the run's result, then Init.
    void Init(Action onComplete, bool isEpisodeCompleted);
    void HomeButtonClicked();
    void RewardedButtonClicked();

    void Awake() override;
    void OnDestroy() override;

    bool IsAdvertWatched() const { return _isWatched; }
    bool IsInterstitialUsed() const { return _isInterstitial; }
    const RunOutcome& Outcome() const { return _outcome; }

private:
    BattleContextPtr _context;
    void Build();
    void UpdateUI();
    void UpdateAdvertButton();
    void ReportRun();
    void FillDefaultScreen();
    void FillEventScreen();
    void HandleReward();
    void LeaveToMenu();
    /// The doubled crowns are what the run paid: the statistics page shows them.
    void RecordDouble();

    UserController* _user = nullptr;
    WorldController* _world = nullptr;
    RunOutcome _outcome;
    /// The episode's best level before this run.
    int _previousBest = 1;
    bool _isWatched = false;
    bool _isLoaded = false;
    bool _isInterstitial = false;
    bool _isLeaving = false;
    /// The rewarded contract with the ad controller, interstitial fill included.
    std::unique_ptr<RewardedVideoOffer> _offer;
};
