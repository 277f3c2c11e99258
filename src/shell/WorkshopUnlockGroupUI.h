#pragma once
// The offer at the end of a workshop tab to unlock its next group of upgrades for crowns.

#include "gameui/DoubleTapGuard.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "shell/MenuContext.h"

class Button;
class Text;
class Transform;
struct WorkshopUpgradeGroupData;

class WorkshopUnlockGroupUI : public Component {
public:
    explicit WorkshopUnlockGroupUI(const MenuContext& context) : _context(context) {}

    /// Raised after a group was unlocked; the page rebuilds the selected tab.
    static inline Event<> WorkshopGroupElementUnlocked;

    Text* TitleText = nullptr;
    Text* CostText = nullptr;
    ::Button* Button = nullptr;

    static WorkshopUnlockGroupUI* Create(const MenuContext& context, Transform* parent);

    void SetData(const WorkshopUpgradeGroupData& workshopUpgradeGroupData);
    void UpdateUI();
    void OnButtonClicked();

    const WorkshopUpgradeGroupData* Data() const { return _data; }
    bool IsButtonEnabled() const { return _enabled; }

    void Awake() override;
    void OnDestroy() override;

private:
    const WorkshopUpgradeGroupData* _data = nullptr;
    bool _enabled = true;
    /// Shared by every offer: the offer a tap unlocks is replaced by the next one at once, and a
    /// second tap of a double tap must not unlock that one too.
    static inline DoubleTapGuard TapGuard;
    Subscription _crowns;

private:
    MenuContext _context;
};
