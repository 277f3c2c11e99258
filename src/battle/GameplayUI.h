#pragma once
// The battle HUD: the gold, crown and potion counters, the level label ("Level 7 / 30") with a strip
// showing how far the run is through the episode, the dungeon kill counter,
// the boss countdown, the speed button, the settings button (which pauses the run while its popup is open),
// the offer button of normal runs, the army panel and the floating health labels.

#include <string>
#include <utility>

#include "battle/BattleContext.h"
#include "core/GameType.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/pool/Prefab.h"

class ArmyPageUI;
class BattleFeedbackUI;
class CreativeUI;
class GameplayHudElement;
class GameSpeedButtonUI;
class GameController;
class HpParentUI;
class Image;
class OfferButtonUI;
class Text;

class GameplayUI : public Component {
public:
    explicit GameplayUI(BattleContextPtr context) : _context(std::move(context)) {}

    ::ArmyPageUI* ArmyPageUI = nullptr;
    /// The cleared banner and the coins and crowns flying to their counters.
    BattleFeedbackUI* FeedbackUI = nullptr;
    ::GameSpeedButtonUI* GameSpeedButtonUI = nullptr;
    ::OfferButtonUI* OfferButtonUI = nullptr;
    HpParentUI* HPParentUI = nullptr;
    Text* GoldText = nullptr;
    Text* LevelText = nullptr;
    /// Under the level label: how far the run is through the episode (or the event's levels).
    Image* LevelProgressFill = nullptr;
    Text* CrownText = nullptr;
    Text* PotionText = nullptr;
    Text* DungeonProgressText = nullptr;
    Text* BossIncomingText = nullptr;
    /// The warning and then the enemies' strength on a level that drags on.
    Text* OvertimeText = nullptr;
    GameObject* TopBarParent = nullptr;
    /// The capture mode's panel template.
    Prefab CreativeUIPrefab;
    /// The daily-task button, added to its slot by the scene builder.
    GameplayHudElement* DailyTaskUI = nullptr;
    /// Empty places for the daily task and offer buttons.
    GameObject* DailyTaskSlot = nullptr;
    GameObject* OfferButtonSlot = nullptr;

    /// The army panel's height and its distance from the bottom of the safe area (canvas units).
    static constexpr float ARMY_PANEL_HEIGHT = 400.0f;
    static constexpr float ARMY_PANEL_BOTTOM = 200.0f;
    static constexpr float SLOT_SIZE = 130.0f;

    void Init(GameController* gameController);
    /// Builds the HUD canvas under this object.
    void Build();

    void SetGold(const BigAmount& gold);
    void SetCrown(const BigAmount& crown);
    void SetPotion(const BigAmount& potion);
    void UpdateUI();
    void OnSettingsButtonClicked();
    /// On each transition to Playing in capture mode: hides the army panel and shows the capture
    /// panel (one per run: a resume keeps the panel it has), hides the top bar.
    void InitCreativeUI();
    /// The capture panel of this run, or null.
    ::CreativeUI* CreativeUI() const;
    int DungeonKills() const { return _dungeonKills; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    BattleContextPtr _context;
    void OnLevelLoaded();
    void WriteDungeonProgress();
    /// "Level 7 / 30" (the table message `key`) and the strip's share of levels cleared.
    void WriteLevel(const std::string& key, int level, int levels);

    GameController* _gameController = nullptr;
    Transform* _panelParent = nullptr;
    Ref<::CreativeUI> _creativeUI;
    ::GameType _gameType = ::GameType::Default;
    int _dungeonEnemyCount = 0;
    int _dungeonKills = 0;
    bool _playing = false;
    Subscription _state;
    Subscription _levelLoaded;
    Subscription _crowns;
    Subscription _potions;
    Subscription _gold;
    Subscription _died;
    Subscription _display;
};
