#pragma once
// One workshop upgrade on the workshop page: its title, its value at the current level, its level and
// the crown price of the next one. A tap buys one level; holding the buy button keeps buying every
// fourth frame from half a second on, until the crowns run out or the upgrade is maxed.

#include "gameui/DoubleTapGuard.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "shell/MenuContext.h"

class Button;
class PressButtonUI;
class Text;
class Transform;
struct WorkshopUpgradeData;

class WorkshopUpgradeElementUI : public Component {
public:
    explicit WorkshopUpgradeElementUI(const MenuContext& context) : _context(context) {}

    Text* TitleText = nullptr;
    Text* ValueText = nullptr;
    Text* CostText = nullptr;
    Text* LevelText = nullptr;
    ::Button* Button = nullptr;
    ::PressButtonUI* PressButtonUI = nullptr;
    ::Button* InformationButton = nullptr;

    /// Builds an element under `parent` (a two-column row of the page).
    static WorkshopUpgradeElementUI* Create(const MenuContext& context, Transform* parent);

    /// Binds the element to an upgrade, the group's index on the page and its level, and refreshes it.
    void SetData(const WorkshopUpgradeData& workshopUpgradeData, int index, int level);
    void UpdateUI();
    /// Buys one level when the crowns pay it.
    void OnUpgradeButtonClicked();
    void OnInformationButtonClicked();

    const WorkshopUpgradeData* Data() const { return _data; }
    int Level() const { return _level; }
    int GroupIndex() const { return _index; }
    bool IsButtonEnabled() const { return _enabled; }

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnTapped();

    const WorkshopUpgradeData* _data = nullptr;
    int _index = 0;
    int _level = 0;
    bool _enabled = false;
    /// A hold repeated the purchase during the current press, so its release is no extra tap.
    bool _repeatedThisPress = false;
    bool _wasPressed = false;
    DoubleTapGuard _tapGuard;
    Subscription _crowns;
    Subscription _hold;

private:
    MenuContext _context;
};
