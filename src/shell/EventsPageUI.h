#pragma once
// The events page of the menu (fifth tab): a card for each event open today with its tier, the best
// level in it, the entry fee and the time left, or a "no events" panel with the week's schedule. The
// page grants the free join of a new occurrence when it checks the calendar (at start and every 60 s)
// and hides a card the moment its last day is over. Beside it, under a second tab, is the potions page.

#include <string>

#include "economy/EventTypeEnum.h"
#include "platform/core/Component.h"
#include "shell/MenuContext.h"

class Button;
class EventsTabBar;
class GameObject;
class MenuSceneController;
class PotionsPageUI;
class Text;
class Transform;
struct EventData;

class EventsPageUI : public Component {
public:
    explicit EventsPageUI(const MenuContext& context) : _context(context) {}

    /// Seconds between two checks of the calendar while the page exists.
    static constexpr float REFRESH_SECONDS = 60.0f;

    ::EventsTabBar* EventsTabBar = nullptr;
    PotionsPageUI* PotionsPage = nullptr;
    GameObject* NoEventsParent = nullptr;
    Text* NoEventsScheduleText = nullptr;

    Transform* BossEventTransform = nullptr;
    Text* BossEventTimeText = nullptr;
    Text* BossEventProgressText = nullptr;
    Text* BossEntryFeeText = nullptr;
    Text* BossTierText = nullptr;
    Transform* DungeonEventTransform = nullptr;
    Text* DungeonEventTimeText = nullptr;
    Text* DungeonEventProgressText = nullptr;
    Text* DungeonEntryFeeText = nullptr;
    Text* DungeonTierText = nullptr;

    bool IsAnyEventEnabled = false;
    bool IsBossEventActive() const { return _isBossEventActive; }
    bool IsDungeonEventActive() const { return _isDungeonEventActive; }
    bool IsReady() const { return _isReady; }

    void Build();
    /// Called by the menu scene when it starts: the potion rows, the calendar and the cards.
    void Init(MenuSceneController* menu);
    /// A card's join button: the join popup of that event (0 boss, 1 dungeon).
    void OnEventButtonClicked(int eventType);

    std::string GetEventId(const EventData& data) const;
    std::string GetRemainingTimeText(const EventData& data) const;
    void UpdateEventAvailability();
    void UpdateFreeJoins();
    void UpdateBossEventUI();
    void UpdateDungeonEventUI();
    void UpdateEventTimes();
    /// Availability, free joins and both cards.
    void Refresh();

    void Update() override;

private:
    struct Card {
        Transform* Root = nullptr;
        Text* Time = nullptr;
        Text* Progress = nullptr;
        Text* Fee = nullptr;
        Text* Tier = nullptr;
    };
    Card BuildCard(Transform* parent, EventTypeEnum type, float y);
    void UpdateCard(EventTypeEnum type, bool active, Transform* root, Text* progress, Text* fee, Text* tier);
    const EventData* Record(EventTypeEnum type) const;

    MenuSceneController* _menu = nullptr;
    bool _isBossEventActive = false;
    bool _isDungeonEventActive = false;
    bool _isReady = false;

private:
    UserController* Profile() const { return _context.UserController; }
    MenuContext _context;
};
