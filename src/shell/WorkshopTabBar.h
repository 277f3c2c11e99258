#pragma once
// The workshop's three category tabs (attack, defense, utility): a tap shows that category's page,
// hides the others and announces the category.

#include <vector>

#include "economy/WorkshopCategory.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class GameObject;

class WorkshopTabBar : public Component {
public:
    /// Raised after a tab was shown, with its category.
    static inline Event<WorkshopCategory> TabBarSelected;

    /// One tab button and one page per category, in category order.
    std::vector<Button*> Buttons;
    std::vector<GameObject*> Pages;

    /// Builds the three tab buttons in a row under this object.
    void Build();
    /// Shows page `index`, hides the others, and raises TabBarSelected.
    void OnTabBarSelected(int index);
    int SelectedIndex() const { return _selected; }

private:
    int _selected = 0;
};
