#pragma once
// What makes the battle read as it happens: a banner when a level is cleared, and gold coins and
// crowns that fly from a kill or a cleared level to their counters, which give a little bump when
// they land. Visual only: it reads the clock, never the random source, and changes nothing of the run.

#include <utility>
#include <vector>

#include "battle/BattleContext.h"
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

    /// Targets the icons fly to (the HUD's gold and crown labels).
    Text* GoldTarget = nullptr;
    Text* CrownTarget = nullptr;

    GameObject* Banner = nullptr;
    Text* BannerText = nullptr;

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

    Transform* _layer = nullptr;
    CanvasGroup* _bannerGroup = nullptr;
    std::vector<Flyer> _flyers;
    std::vector<Bump> _bumps;
    float _bannerElapsed = -1.0f;
    int _launched = 0;
    Subscription _cleared;
    Subscription _died;
};
