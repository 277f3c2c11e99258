#pragma once
// A row of portrait tabs, one per player unit kind, over a scroll view that shows one page per
// kind. Selecting a tab disables only that tab, shows only its page, points the scroll view at it
// and announces the choice; the first tab is selected on the first frame.

#include <vector>

#include "gameui/UnitPageTab.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class GameObject;
class ScrollRect;
class Transform;

class UnitTabBar : public Component {
public:
    /// Raised with the page a tab selected.
    static inline Event<UnitPageTab> TabBarSelected;

    ::ScrollRect* ScrollRect = nullptr;
    std::vector<Button*> Buttons;
    std::vector<GameObject*> Pages;

    void Start() override;
    /// Bound to the tab buttons; an index without a tab and page is ignored.
    void OnTabBarSelected(int index);
    int SelectedIndex() const { return _selected; }

    /// Builds the tabs (portraits of the five kinds) along the top of `parent` and an empty page per
    /// kind inside a scroll view below them, for the owning screen to fill.
    static UnitTabBar* Create(Transform* parent, float tabSize = 150.0f);

private:
    int _selected = -1;
};
