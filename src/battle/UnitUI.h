#pragma once
// One unit kind's card in the army panel: its portrait, its name and its four upgrade buttons.

#include <vector>

#include "platform/core/Component.h"

class Image;
class Text;
class UpgradeButtonUI;

class UnitUI : public Component {
public:
    std::vector<UpgradeButtonUI*> UpgradeButtonUIs;
    Image* IconImage = nullptr;
    Text* TitleText = nullptr;

    void Init(int unitId);
    int UnitId() const { return _unitId; }

    /// Builds a card with its buttons under `parent`.
    static UnitUI* Create(Transform* parent);

private:
    int _unitId = -1;
};
