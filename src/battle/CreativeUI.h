#pragma once
// The capture mode's purchase panel, shown instead of the army panel: unit and upgrade buttons at
// fixed prices, the cash, food and food-progress groups, automatic gold, a pointing hand that
// follows the pointer and taps with it, and the P key that pauses and resumes the battle.

#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/pool/Prefab.h"
#include "platform/tween/TweenHandle.h"

class CreativeUnitButtonUI;
class CreativeUpgradeButtonUI;
class GameController;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;

class CreativeUI : public Component {
public:
    explicit CreativeUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Local position the hand moves to when it taps.
    static constexpr float TAP_X = 92.0f;
    static constexpr float TAP_Y = -63.0f;
    static constexpr float TAP_SECONDS = 0.1f;
    static constexpr int TAP_LOOPS = 6;

    /// The panel as the battle of `context` shows it.
    static Prefab Template(BattleContextPtr context);

    Transform* ButtonsContentTransform = nullptr;
    Transform* UpgradeButtonsContentTransform = nullptr;
    Text* CashText = nullptr;
    Text* FoodText = nullptr;
    Text* FoodProgressText = nullptr;
    GameObject* FoodParent = nullptr;
    GameObject* CashParent = nullptr;
    GameObject* FoodProgressParent = nullptr;
    Image* FoodFillImage = nullptr;
    RectTransform* HandParentTransform = nullptr;
    RectTransform* HandTransform = nullptr;
    /// The dots the hand throws off when it taps.
    std::vector<Image*> HandParticles;

    std::vector<CreativeUnitButtonUI*> UnitButtons;
    std::vector<CreativeUpgradeButtonUI*> UpgradeButtons;

    /// Builds the buttons and shows the groups the capture settings ask for.
    void Init(GameController* gameController);
    bool IsInitialized() const { return _initialized; }
    bool IsPaused() const { return _paused; }
    bool IsTapPlaying() const { return _handTween.IsActive(); }
    float AutoGoldElapsed() const { return _elapsed; }
    /// Starts the hand's tap unless one is playing.
    void PlayTap();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    BattleContextPtr _context;
    void Build();
    void OnGoldChanged(const BigAmount& gold);
    void PlayHandParticles();

    GameController* _gameController = nullptr;
    float _elapsed = 0.0f;
    bool _initialized = false;
    bool _paused = false;
    TweenHandle _handTween;
    Subscription _gold;
};
