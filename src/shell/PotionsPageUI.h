#pragma once
// The potions page (beside the events): a tab per unit kind, each listing that kind's chain of potion
// upgrades with separators between them. Pressing P adds a pile of potions (a development key).

#include <vector>

#include "platform/core/Component.h"
#include "shell/MenuContext.h"

class Button;
class GameObject;
class Transform;
struct PotionUnitUpgradeData;

class PotionsPageUI : public Component {
public:
    explicit PotionsPageUI(const MenuContext& context) : _context(context) {}

    /// One container per unit kind, indexed by unit tab (0 Warrior ... 4 Healer).
    std::vector<Transform*> ContentTransforms;
    std::vector<Button*> UnitTabButtons;

    /// Builds the page's layout under this object.
    void Build();
    /// Builds every kind's rows (the events page does this when it starts).
    void CreateAllUnitUpgrades();
    void CreateUnitUpgrades(int unitPageTab);
    std::vector<const PotionUnitUpgradeData*> GetUnitPotionUpgrades(int unitPageTab) const;
    /// Removes the rows of one kind, last first.
    void ClearUnitUpgrades(int unitPageTab);
    /// Shows one kind's list.
    void SelectUnitTab(int unitPageTab);
    int SelectedUnitTab() const { return _selectedTab; }

    void Update() override;

private:
    std::vector<GameObject*> _pages;
    int _selectedTab = 0;

private:
    MenuContext _context;
};
