#pragma once
// The card page of the menu: the card slots with their count, the slot offer, the draw button, and
// the whole collection of twenty cards. A short press on an owned card puts it into a free slot or
// takes it out; a long press opens its information; drawing opens the reveal popup.

#include <map>
#include <vector>

#include "economy/CardEnum.h"
#include "gameui/DoubleTapGuard.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "shell/MenuContext.h"

class Button;
class CardElementUI;
class MenuSceneController;
class ScrollRect;
class Text;
class Transform;

class CardPageUI : public Component {
public:
    explicit CardPageUI(const MenuContext& context) : _context(context) {}

    /// Raised when a gem purchase cannot be paid; the menu's tab bar answers it with the store.
    Event<> NotEnoughGem;

    static constexpr float SLOT_WIDTH = 160.0f;
    static constexpr float SLOT_HEIGHT = 224.0f;
    static constexpr int SLOT_COLUMNS = 6;

    ::Button* BuyNewSlotButton = nullptr;
    ::Button* NewCardButton = nullptr;
    Transform* SlotsContentTransform = nullptr;
    Transform* InventoryContentTransform = nullptr;
    Text* ActiveText = nullptr;
    Text* UnlockSlotGemCostText = nullptr;
    Text* NewCardCostText = nullptr;
    ::ScrollRect* ScrollRect = nullptr;

    /// Builds the page's layout under this object.
    void Build();
    /// Called by the menu scene when it starts: builds the slots and the collection.
    void Init(MenuSceneController* menuSceneController);

    void OnNewCardButtonClicked();
    void OnUnlockNewSlotButtonClicked();
    void OnCardSelected(CardElementUI* cardElementUI);
    void OnCardLongPressed(CardElementUI* cardElementUI);

    CardElementUI* InventoryElement(CardEnum card) const;
    const std::vector<CardElementUI*>& SlotElements() const { return _slots; }

    void Awake() override;
    void OnDestroy() override;

private:
    void UpdateUI();
    void UpdateActiveText();
    void UpdatePrices();
    void AddSlotElement(int index);
    void LayoutSlots();
    void TakeOut(int slotIndex);

    std::map<CardEnum, CardElementUI*> _inventory;
    std::vector<CardElementUI*> _slots;
    DoubleTapGuard _drawGuard;
    DoubleTapGuard _slotGuard;
    Subscription _selected;
    Subscription _longPressed;
    Subscription _gems;

private:
    ::UserController* Users() const { return _context.UserController; }
    ::GameResources* Resources() const { return _context.GameResources; }
    MenuContext _context;
};
