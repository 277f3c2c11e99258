#pragma once
// What makes the battle read as it happens: a banner when a level is cleared, celebrations of
// progress (a new kind in the army, a best level beaten, an episode cleared), and gold coins and
// crowns that fly from a kill or a cleared level to their counters, which give a little bump when
// they land. Everything is drawn on the HUD's canvas, above the field and its units. Visual only: it
// reads the clock, never the random source, and changes nothing of the run.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Subscription.h"
#include "platform/math/Vector2.h"
#include "platform/ui/IconKind.h"

class Character;
class CanvasGroup;
class Image;
class Text;
class Transform;

class BattleFeedbackUI : public Component {
public:
    explicit BattleFeedbackUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Seconds the cleared banner stays up (the pause before the next formation, and a little more).
    static constexpr float BANNER_SECONDS = 1.6f;
    static constexpr float FLIGHT_SECONDS = 0.7f;
    /// At most this many icons in the air; more kills at once fly no more icons.
    static constexpr int MAX_FLYING = 24;
    /// Seconds each celebration stays up; a second one waits for the first.
    static constexpr float CELEBRATION_SECONDS = 2.4f;

    /// Targets the icons fly to (the HUD's gold and crown labels).
    Text* GoldTarget = nullptr;
    Text* CrownTarget = nullptr;

    GameObject* Banner = nullptr;
    Text* BannerText = nullptr;
    GameObject* Celebration = nullptr;
    Text* CelebrationTitle = nullptr;
    Text* CelebrationLine = nullptr;

    /// Builds the banner and the layer the icons fly in, over `canvas`.
    void Build(Transform* canvas);
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// Shows the banner for a cleared level and sends its rewards to the counters.
    void ShowLevelCleared(int level);
    /// Sends `count` icons of `icon` from a canvas point to `target`.
    void Fly(IconKind icon, Vector2 from, Text* target, int count);
    int FlyingCount() const;
    bool IsBannerShown() const;

    /// Puts a celebration up (or in line behind the one that is up): a title and a line under it.
    void Celebrate(const std::string& title, const std::string& line);
    bool IsCelebrationShown() const;
    /// The celebration of an episode's one-time level reward.
    static std::string MilestoneTitle(int level);
    static std::string MilestoneLine(const BigAmount& gold);
    /// The celebrations waiting behind the one on show.
    size_t CelebrationsWaiting() const { return _celebrations.size(); }

private:
    BattleContextPtr _context;
    struct Flyer {
        Image* Icon = nullptr;
        Text* Target = nullptr;
        Vector2 From;
        float Delay = 0.0f;
        float Elapsed = 0.0f;
        float Arc = 0.0f;
        bool Active = false;
    };
    struct Bump {
        Text* Target = nullptr;
        float Elapsed = 0.0f;
    };
    void OnCharacterDied(Character* character);
    Flyer* TakeFlyer(IconKind icon);
    Vector2 CanvasCentre(const Text* text) const;
    void UpdateBanner(float dt);
    void UpdateCelebration(float dt);
    void OnLevelCleared();
    void OnNewUnit(int unitId);
    void OnEpisodeCompleted();
    void OnMilestonePaid(int level, const BigAmount& gold);

    Transform* _layer = nullptr;
    CanvasGroup* _bannerGroup = nullptr;
    std::vector<Flyer> _flyers;
    std::vector<Bump> _bumps;
    float _bannerElapsed = -1.0f;
    CanvasGroup* _celebrationGroup = nullptr;
    std::deque<std::pair<std::string, std::string>> _celebrations;
    float _celebrationElapsed = -1.0f;
    /// The episode's best level when the battle began; beating it is celebrated once a run.
    int _bestAtStart = 0;
    bool _bestCelebrated = false;
    int _launched = 0;
    Subscription _cleared;
    Subscription _died;
    Subscription _newUnit;
    Subscription _episodeCompleted;
    Subscription _milestone;
};
