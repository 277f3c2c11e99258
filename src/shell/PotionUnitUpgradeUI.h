#pragma once
// One potion upgrade of a unit kind on the potions page: before the first level an offer to unlock
// it, then its level, its effect and the potion price of the next level; while the upgrade before it
// in the chain is below level 3, a note of what opens it.

#include "economy/BigAmount.h"
#include "gameui/DoubleTapGuard.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "shell/MenuContext.h"

class Button;
class GameObject;
class Text;
class Transform;
struct PotionUnitUpgradeData;

class PotionUnitUpgradeUI : public Component {
public:
    explicit PotionUnitUpgradeUI(const MenuContext& context) : _context(context) {}

    /// Raised after every purchase; every element refreshes.
    static inline Event<> PotionUnitUpgraded;

    Text* TitleText = nullptr;
    Text* CostText = nullptr;
    Text* DesriptionText = nullptr;
    Text* UnlockText = nullptr;
    Text* UnlockTitleText = nullptr;
    Text* UnlockCostText = nullptr;
    Text* LevelText = nullptr;
    ::Button* Button = nullptr;
    GameObject* NotBoughtParent = nullptr;
    GameObject* BoughtParent = nullptr;

    static PotionUnitUpgradeUI* Create(const MenuContext& context, Transform* parent);

    /// Binds the element to an upgrade, its place in the chain and the one before it; refreshes.
    void SetData(const PotionUnitUpgradeData& data, int order, const PotionUnitUpgradeData* previousData);
    void UpdateUI();
    void OnButtonClicked();

    const PotionUnitUpgradeData* Data() const { return _data; }
    int Order() const { return _order; }
    int Level() const { return _level; }
    const BigAmount& Price() const { return _price; }
    bool IsAvailable() const { return _available; }
    /// Available, below the top level, and the potions pay the price.
    bool IsAffordable() const { return _affordable; }

    void Awake() override;
    void OnDestroy() override;

private:
    const PotionUnitUpgradeData* _data = nullptr;
    const PotionUnitUpgradeData* _previous = nullptr;
    int _order = 0;
    int _level = 0;
    bool _available = false;
    bool _affordable = false;
    BigAmount _price;
    DoubleTapGuard _tapGuard;
    Subscription _upgraded;
    Subscription _potions;

private:
    MenuContext _context;
};
