#pragma once
// The settings of the capture mode, as a marketing build reads them from a JSON file
// (data/settings/capture.json or --capture-settings): the master switch, each effect's switch and
// value, the pickers' lists, prices and budget, and the army the army picker opens with.

#include <map>
#include <string>
#include <vector>

struct CreativeSettings {
    /// Default of `UnitCount`.
    static constexpr int DEFAULT_UNIT_COUNT = 5;

    bool IsEnabled = false;
    bool CustomLevelEnabled = false;
    /// Resource path of the level object default runs load instead ("Levels/Level12").
    std::string CustomLevelPrefab;
    bool CameraZoomEnabled = false;
    float CameraZoom = 0.0f;
    bool CollidersDisabled = false;
    bool TopBarDisabled = false;
    bool StartGoldEnabled = false;
    int StartGold = 0;
    bool AutoGoldEnabled = false;
    float AutoGold = 0.0f;
    float AutoGoldTime = 0.0f;
    bool FirstWarriorDisabled = false;
    bool UnitSelectPopupEnabled = false;
    int UnitCount = DEFAULT_UNIT_COUNT;
    bool UnitsSelectPopupEnabled = false;
    bool CreativeUIEnabled = false;
    bool UnitButtonsEnabled = false;
    bool UpgradeButtonsEnabled = false;
    std::vector<int> ButtonUnitIds;
    std::vector<int> ButtonCosts;
    bool CreativeCashEnabled = false;
    bool CreativeFoodEnabled = false;
    bool FoodProgressEnabled = false;
    bool KillRewardDisabled = false;
    bool HpUIScaleChanged = false;
    float HPUIScale = 1.0f;
    bool HandEnabled = false;
    /// Power and health stop growing with a kind's order in the army (prices still do).
    bool OrderMultiplierDisabled = false;

    // The pickers' scene data.
    /// Unit ids the pickers offer, in order.
    std::vector<int> UnitDataList{0, 1, 2, 3, 4};
    /// The army picker's price per unit, by position in UnitDataList.
    std::vector<int> Costs{10, 10, 20, 20, 30};
    int MaxValue = 10;
    int Budget = 100;
    /// Counts (unit id -> count) the army picker's sliders start at; empty: all at 0.
    std::map<int, int> Army;
    /// The kind the single-unit picker starts on; -1: the first of UnitDataList.
    int UnitId = -1;

    struct Loaded {
        bool Ok = false;
        /// What was wrong, naming the file and the key.
        std::string Error;
    };
    /// Reads `path` into `out`. Unknown keys, values of the wrong type or out of range, and lists
    /// that do not match are refused (nothing of `out` is used then).
    static Loaded Load(const std::string& path, CreativeSettings& out);
    /// The same from JSON text; `source` names it in messages.
    static Loaded Parse(const std::string& text, const std::string& source, CreativeSettings& out);
};
