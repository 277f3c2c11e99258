#pragma once
// The menu's bottom bar of five tabs (store, cards, battle, workshop, events): shows the chosen
// page and hides the others, keeps the cards and events tabs locked until the player gets that
// far (a tap on a locked tab shows its hint), and runs the first-visit tutorials.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/TweenHandle.h"
#include "shell/MenuContext.h"

class CanvasGroup;
class CardPageUI;
class RectTransform;
class TabElementUI;
class Text;

class TabBarUI : public Component {
public:
    explicit TabBarUI(const MenuContext& context) : _context(context) {}

    static constexpr int STORE_TAB = 0;
    static constexpr int CARDS_TAB = 1;
    static constexpr int BATTLE_TAB = 2;
    static constexpr int WORKSHOP_TAB = 3;
    static constexpr int EVENTS_TAB = 4;
    static constexpr int TAB_COUNT = 5;
    /// Vertical positions of a locked hint as it rises, and the store content's scroll target.
    static constexpr float HINT_START_Y = 167.6f;
    static constexpr float HINT_END_Y = 200.0f;
    static constexpr float STORE_GEMS_Y = 825.0f;

    Event<int> OnTabBarSelected;
    Event<> TutorialStarted;
    Event<> TutorialCompleted;

    /// The page titles, in tab order.
    static std::string PageTitle(int index);

    RectTransform* SelectedRectTransform = nullptr;
    // One entry per tab, in tab order.
    std::vector<RectTransform*> Items;
    std::vector<CanvasGroup*> Pages;
    std::vector<TabElementUI*> Tabs;
    std::vector<RectTransform*> UnlockInfoRectTransforms;
    std::vector<Text*> UnlockInfoTexts;
    RectTransform* StoreContentTransform = nullptr;

    /// Bound to the tab buttons.
    void TabBarSelected(int index);
    int SelectedIndex() const { return _selected; }
    /// Whether the tab may be opened now (the cards and events tabs wait for progress).
    bool IsTabEnabled(int index) const;
    void UpdateLocks();
    void CheckTutorials();
    /// The tab a running tutorial points at, or -1.
    int TutorialTab() const { return _tutorialTab; }
    void PlayLockedText(int index);
    void OnNotEnoughGem();

    /// The cards page, which sends the player to the store when gems run short.
    void ListenTo(CardPageUI& cards);
    void Start() override;
    /// Shows the tutorial's hand only while no popup is open, so it never draws over one.
    void Update() override;
    void OnDestroy() override;

private:
    void RunTutorialStep(int index);
    bool HasTab(int index) const {
        return index >= 0 && index < static_cast<int>(Tabs.size()) && Tabs[index];
    }

    /// Enables the hand on the tutorial's tab (a popup may still hide it).
    void StartTutorial(int index);
    int _selected = -1;
    int _tutorialTab = -1;
    Subscription _notEnoughGem;
    TweenHandle _hintTween;
    TweenHandle _storeTween;

private:
    ::UserController* Profile() const { return _context.UserController; }
    ::PWPopupController* Popups() const { return _context.PopupController; }
    MenuContext _context;
};
