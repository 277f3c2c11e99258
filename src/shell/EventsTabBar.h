#pragma once
// The two tabs at the top of the events page: the week's events and the potions page. The selected
// tab's page is active, opaque and interactable, and its button is the one that cannot be pressed.

#include <vector>

#include "platform/core/Component.h"

class Button;
class CanvasGroup;
class GameObject;

enum class EventPageTab { EventPage = 0, PotionPage = 1 };

class EventsTabBar : public Component {
public:
    std::vector<Button*> Buttons;
    std::vector<GameObject*> Pages;
    std::vector<CanvasGroup*> CanvasGroups;

    /// Builds the two tab buttons in a row under this object.
    void Build();
    /// Shows one page and hides the other.
    void OnTabBarSelected(int index);
    int SelectedIndex() const { return _selected; }

    void Start() override;

private:
    int _selected = 0;
};
