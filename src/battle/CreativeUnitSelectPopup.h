#pragma once
// The capture mode's single-unit picker, opened by the menu's play button: a slider runs over the
// offered kinds and shows the chosen one; START opens the battle, which begins with `UnitCount`
// units of it. The choice reaches the battle through the static `UnitId`.

#include <vector>

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"

class Button;
class GameResources;
class PWPopupController;
class SceneLoadingController;
class Image;
class Slider;
class Text;

class CreativeUnitSelectPopup : public Popup {
public:
    CreativeUnitSelectPopup(PWPopupController& popups, const GameResources& resources,
                            SceneLoadingController& sceneLoading)
        : _popups(popups), _resources(resources), _sceneLoading(sceneLoading) {}

    /// The picked kind; survives the scene change.
    static inline int UnitId = 0;

    /// The picker with the popup manager, the catalogue and the scene loader it uses.
    static Prefab Template(PWPopupController& popups, const GameResources& resources,
                           SceneLoadingController& sceneLoading);

    ::Slider* Slider = nullptr;
    Image* UnitImage = nullptr;
    Text* UnitText = nullptr;
    std::vector<int> UnitDataList;

    void Init(Action onComplete) override;
    void OnSliderValueChanged(float value);
    void OnStartButtonClicked();

private:
    PWPopupController& _popups;
    const GameResources& _resources;
    SceneLoadingController& _sceneLoading;
    void Build();
    void ShowEntry(int index);
    bool _isDone = false;
};
