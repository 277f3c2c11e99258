#pragma once
// One unit kind's row in the army panel: its portrait (a button that opens the kind's details) with
// a badge of the kind's living units, its name and its four upgrade buttons.

#include <utility>
#include <vector>

#include "battle/BattleContext.h"
#include "platform/core/Component.h"

class Button;
class Image;
class Text;
class UpgradeButtonUI;

class UnitUI : public Component {
public:
    explicit UnitUI(BattleContextPtr context) : _context(std::move(context)) {}

    /// Height of a row in the panel's list, canvas units.
    static constexpr float ROW_HEIGHT = 166.0f;

    std::vector<UpgradeButtonUI*> UpgradeButtonUIs;
    Image* IconImage = nullptr;
    Text* TitleText = nullptr;
    Button* UnitImageButton = nullptr;
    /// The kind's living units, on the portrait's corner.
    Text* CountText = nullptr;

    void Init(int unitId);
    int UnitId() const { return _unitId; }
    /// Rewrites the badge from the run's army.
    void RefreshCount();
    /// Opens the unit popup of this row's kind.
    void OnUnitImageButtonClicked();

    /// Builds a row with its buttons under `parent`.
    static UnitUI* Create(Transform* parent, const BattleContextPtr& context);

private:
    BattleContextPtr _context;
    int _unitId = -1;
};
