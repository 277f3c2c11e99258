#pragma once
// The capture mode's army picker, opened by the menu's play button: one slider row per offered
// kind, a budget the picked counts are priced against, and START (only while the budget holds)
// to open the battle with that army. The counts reach the battle through the static `UnitCounts`.

#include <map>
#include <vector>

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class Button;
class GameResources;
class PWPopupController;
class SceneLoadingController;
class CreativeUnitSliderUI;
class Text;
class Transform;

class CreativeUnitsSelectPopup : public Popup {
public:
    CreativeUnitsSelectPopup(PWPopupController& popups, const GameResources& resources,
                             SceneLoadingController& sceneLoading)
        : _popups(popups), _resources(resources), _sceneLoading(sceneLoading) {}

    /// Unit id -> picked count; survives the scene change.
    static inline std::map<int, int> UnitCounts;

    /// The picker with the popup manager, the catalogue and the scene loader it uses.
    static Prefab Template(PWPopupController& popups, const GameResources& resources,
                           SceneLoadingController& sceneLoading);

    std::vector<int> UnitDataList;
    Transform* LayoutTransform = nullptr;
    Text* BudgetText = nullptr;
    Button* StartButton = nullptr;
    std::vector<int> Costs;
    int MaxValue = 10;
    int Budget = 100;
    std::vector<CreativeUnitSliderUI*> Rows;

    void Init(Action onComplete) override;
    void OnUnitValueChanged(int index, float value);
    void OnStartButtonClicked();
    int RemainingBudget() const { return _remaining; }

private:
    PWPopupController& _popups;
    const GameResources& _resources;
    SceneLoadingController& _sceneLoading;
    void Build();
    int _remaining = 0;
    bool _isDone = false;
};
