#pragma once
// The army panel at the bottom of the battle: a tab per unit kind in the army (its portrait and
// count), the selected kind's card with its upgrade buttons, and the button that buys the next
// kind of unit.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class GameController;
class Image;
class Text;
class UnitUI;

class ArmyPageUI : public Component {
public:
    void Init(GameController* gameController);
    /// Builds the panel under this object.
    void Build();
    void SelectUnit(int unitId);
    void OnUnlockNewUnitButtonClicked();
    int SelectedUnitId() const { return _selected; }

    void Awake() override;
    void OnDestroy() override;

private:
    void Rebuild();
    void RefreshUnlock();

    GameController* _gameController = nullptr;
    Transform* _tabs = nullptr;
    UnitUI* _card = nullptr;
    Button* _unlockButton = nullptr;
    Text* _unlockCost = nullptr;
    std::vector<int> _shownIds;
    int _selected = -1;
    Subscription _state;
    Subscription _gold;
};
