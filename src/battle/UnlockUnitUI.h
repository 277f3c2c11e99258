#pragma once
// One card of the unlock popup: an offered kind's portrait, name and description, and the button
// that picks it (raising UnitSelected with the kind's id).

#include <utility>

#include "battle/BattleContext.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

class Button;
class Image;
class Text;
class Transform;

class UnlockUnitUI : public Component {
public:
    explicit UnlockUnitUI(BattleContextPtr context) : _context(std::move(context)) {}

    Image* IconImage = nullptr;
    Text* NameText = nullptr;
    Text* DescriptionText = nullptr;
    ::Button* Button = nullptr;
    /// Raised with the card's unit id when its button is pressed.
    Event<int> UnitSelected;

    /// Shows the kind's name, description and portrait from its unit data.
    void Init(int unitId);
    int UnitId() const { return _unitId; }
    void OnButtonClicked();

    /// Builds a card under `parent`.
    static UnlockUnitUI* Create(Transform* parent, const BattleContextPtr& context);

private:
    BattleContextPtr _context;
    int _unitId = -1;
};
