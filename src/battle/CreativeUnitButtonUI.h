#pragma once
// A button of the capture panel: a fixed price, lit and pulsing once when the gold covers it. The
// unit kind buys one more unit of its kind; the upgrade kind (`CreativeUpgradeButtonUI`) raises
// one upgrade of every kind in the army.

#include <string>
#include <utility>

#include "battle/BattleContext.h"
#include "economy/BigAmount.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/tween/TweenHandle.h"

class Button;
class Image;
class RectTransform;
class Text;
class Transform;
class WorldController;

class CreativeUnitButtonUI : public Component {
public:
    explicit CreativeUnitButtonUI(BattleContextPtr context) : _context(std::move(context)) {}

    ::RectTransform* RectTransform = nullptr;
    Text* TitleText = nullptr;
    Text* CostText = nullptr;
    ::Image* Image = nullptr;
    ::Button* Button = nullptr;

    /// Builds a button under `parent`.
    static CreativeUnitButtonUI* Create(Transform* parent, const std::string& name,
                                        const BattleContextPtr& context);
    /// Shows the kind `unitId` with the price at `index` of the capture settings' ButtonCosts.
    void SetData(int unitId, int index);
    virtual void OnButtonClicked();

    int UnitId() const { return _unitId; }
    const BigAmount& Price() const { return _price; }
    bool IsButtonEnabled() const { return _enabled; }

    void Awake() override;
    void OnDestroy() override;

protected:
    /// Takes the price at `index` and writes the price text.
    void SetPrice(int index);
    void OnGoldChanged(const BigAmount& gold);
    WorldController* World() const;
    static void PlayClick();

    BigAmount _price;
    bool _enabled = false;
    TweenHandle _tween;

private:
    BattleContextPtr _context;
    int _unitId = -1;
    Subscription _gold;
};
