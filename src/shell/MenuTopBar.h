#pragma once
// The menu's top bar: the player's crowns, gems, tickets and potions, the current page's title
// and the settings button. Tickets show only on the store and events pages, once events are open.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "shell/MenuContext.h"

class GameObject;
class TabBarUI;
class Text;

class MenuTopBar : public Component {
public:
    explicit MenuTopBar(const MenuContext& context) : _context(context) {}

    Text* CrownText = nullptr;
    Text* GemText = nullptr;
    Text* TicketText = nullptr;
    Text* PotionText = nullptr;
    Text* PageTitleText = nullptr;
    GameObject* TicketsParent = nullptr;

    void Build();
    void Awake() override;
    /// The tab bar whose selection retitles the top bar.
    void ListenTo(TabBarUI& bar);
    void Start() override { Refresh(); }
    void OnDestroy() override;
    void Refresh();
    void OnTabBarSelected(int index);
    void OnSettingsButtonClicked();

private:
    Subscription _tab;
    Subscription _crowns;
    Subscription _gems;
    Subscription _tickets;
    Subscription _potions;
    Subscription _display;

private:
    MenuContext _context;
};
