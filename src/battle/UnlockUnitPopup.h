#pragma once
// The unlock popup of the army panel: makes (or shows again) the offer of up to two unit kinds not
// yet in the army, runs the roulette over random portraits that stops on the offered kinds, then
// lets the player buy one of them from its card. The offer is kept in the run state, so closing
// and reopening the popup, or restarting the game, shows the same kinds.

#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "battle/WorldController.h"
#include "economy/BigAmount.h"
#include "gameui/Popup.h"
#include "platform/core/Event.h"
#include "platform/pool/Prefab.h"
#include "platform/tween/AnimationCurve.h"
#include "platform/tween/TweenHandle.h"

class GameObject;
class GameResources;
class LuckyUnitElementUI;
class Text;
class Transform;
class UnlockUnitUI;
class WorldModel;

class UnlockUnitPopup : public Popup {
public:
    explicit UnlockUnitPopup(BattleContextPtr context) : _context(std::move(context)) {}

    /// Raised with the kind's id when a kind has been bought from a card.
    static inline Event<int> NewUnitUnlocked;
    /// Kinds one offer holds at most.
    static constexpr int OFFER_SIZE = 2;
    /// Portraits the roulette runs over.
    static constexpr int ELEMENT_COUNT = 10;
    /// The intro flash: one swing of the outlines, and how many swings.
    static constexpr float FLASH_SECONDS = 0.4f;
    static constexpr int FLASH_LOOPS = 6;
    /// The still moment between the intro flash and the roulette.
    static constexpr float INTRO_PAUSE_SECONDS = 2.4f;
    /// A passed portrait's outline fades out over this long.
    static constexpr float STEP_FADE_SECONDS = 0.8f;

    Text* CostText = nullptr;
    Transform* ContentTransform = nullptr;
    std::vector<LuckyUnitElementUI*> LuckyUnitElements;
    /// The card page and the roulette page.
    GameObject* UnitSelectParent = nullptr;
    GameObject* RandomUnitParent = nullptr;
    float SelectAnimationDuration = 3.0f;
    int LoopCount = 5;
    /// Maps the roulette's progress (0 to 1) to its share of SelectAnimationDuration; it starts
    /// fast and slows down towards the stop.
    ::AnimationCurve AnimationCurve = ::AnimationCurve::EaseBetween(0.3f, 2.2f);

    /// The popup as the battle of `context` shows it.
    static Prefab Template(BattleContextPtr context);

    void Init(Action onComplete) override;
    /// Stops the animations and shows the cards.
    void SkipAnimation();
    void OnCloseButtonClicked();
    /// A card was chosen: buys the kind when the gold still covers the price, then closes.
    void OnUnitSelected(int unitId);

    void Awake() override;
    void OnDestroy() override;

    // --- The offer, shared with the simulator ---
    struct Offer {
        std::vector<int> UnitIds;
        /// Drawn just now (the roulette plays), as opposed to the stored offer shown again.
        bool IsNew = false;
    };
    /// Kind ids not yet in the army, ascending.
    static std::vector<int> AvailableUnits(const WorldModel& model, const GameResources& resources);
    /// Up to OFFER_SIZE kinds drawn without repetition, each uniformly from those still left.
    static std::vector<int> DrawOffer(std::vector<int> available);
    /// The offer the popup shows for the run now: a new draw (stored and saved) when the army has
    /// gained a kind since the last one, else the stored one. A stored offer that cannot be right
    /// (a kind already owned, an unknown id, a count out of range) is replaced by a new draw.
    static Offer PrepareOffer(WorldController& world);
    /// Why the stored offer cannot be shown again, or "" when it can.
    static std::string StoredOfferFault(const WorldModel& model, const GameResources& resources);
    /// Buys `unitId` as a card does: the world's purchase, then the log line and NewUnitUnlocked.
    static WorldController::PurchaseResult Unlock(WorldController& world, int unitId);

    // --- Read back by tests and the bot ---
    const std::vector<int>& OfferedUnits() const { return _unitIndexes; }
    const std::vector<UnlockUnitUI*>& Cards() const { return _unlockUnitUIs; }
    bool IsAnimationSkipped() const { return _isAnimationSkipped; }
    bool IsRouletteRunning() const { return _selectSequence.IsActive(); }
    int LastSelectedIndex() const { return _lastSelectedIndex; }
    const BigAmount& UnlockCost() const { return _unlockCost; }
    /// When roulette step `step` happens, in seconds after the roulette starts.
    float StepTime(int step) const;

private:
    BattleContextPtr _context;
    void Build();
    void SetupRoulette();
    void PlayIntro();
    void PlayRoulette();
    void LightStep(LuckyUnitElementUI* element, bool keepLit);
    void RefreshCards(const BigAmount& gold);

    BigAmount _unlockCost;
    std::vector<int> _unitIndexes;
    int _unlockedUnitCount = 0;
    SequenceHandle _orderedSequence;
    SequenceHandle _selectSequence;
    bool _isAnimationSkipped = false;
    std::vector<int> _availableUnits;
    int _lastSelectedIndex = -1;
    std::vector<UnlockUnitUI*> _unlockUnitUIs;
    Text* _emptyText = nullptr;
    Text* _hintText = nullptr;
    Subscription _gold;
};
