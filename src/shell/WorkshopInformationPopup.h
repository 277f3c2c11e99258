#pragma once
// What one workshop upgrade does: its title, description, current level and highest level.

#include "gameui/Popup.h"
#include "platform/pool/Prefab.h"
#include "shell/MenuContext.h"

class Text;
struct WorkshopUpgradeData;

class WorkshopInformationPopup : public Popup {
public:
    explicit WorkshopInformationPopup(const MenuContext& context) : _context(context) {}

    const WorkshopUpgradeData* Data = nullptr;
    Text* TitleText = nullptr;
    Text* DescriptionText = nullptr;
    Text* CurrentLevelText = nullptr;
    Text* MaxLevelText = nullptr;

    static Prefab Template(const MenuContext& context);

    void Init(Action onComplete) override;
    void Init(Action onComplete, const WorkshopUpgradeData* data);
    void OnCloseButtonClicked();

private:
    MenuContext _context;
};
