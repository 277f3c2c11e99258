#pragma once
// The workshop page of the menu: three tabs (attack, defense, utility), each listing the unlocked
// groups of its category as upgrades two to a row, then the offer to unlock the category's next
// group. The free starter groups are granted when the page starts.

#include <vector>

#include "economy/WorkshopCategory.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "shell/MenuContext.h"

class MenuSceneController;
class Transform;
class WorkshopTabBar;

class WorkshopPageUI : public Component {
public:
    explicit WorkshopPageUI(const MenuContext& context) : _context(context) {}

    /// The tab bar, and one content container per category in category order.
    ::WorkshopTabBar* WorkshopTabBar = nullptr;
    std::vector<Transform*> ContentTransforms;

    /// Builds the page's layout under this object.
    void Build();
    /// Called by the menu scene when it starts: grants the starter groups, builds the three tabs and
    /// selects the first.
    void Init(MenuSceneController* menuSceneController);
    /// Builds one tab's content.
    void LoadPage(WorkshopCategory category);
    /// Removes every element of one tab.
    void ClearContent(int pageIndex);
    WorkshopCategory SelectedCategory() const { return _selectedCategory; }

    void Awake() override;
    void OnDestroy() override;

private:
    WorkshopCategory _selectedCategory = WorkshopCategory::Attack;
    MenuSceneController* _menu = nullptr;
    Subscription _tabSelected;
    Subscription _groupUnlocked;

private:
    MenuContext _context;
};
