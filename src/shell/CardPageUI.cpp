#include "shell/CardPageUI.h"
#include "platform/text/Texts.h"

#include <string>

#include "economy/CardData.h"
#include "economy/CardPurchase.h"
#include "economy/CurrencyIcons.h"
#include "economy/GameResources.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "shell/CardElementUI.h"
#include "shell/CardInfoPopup.h"
#include "shell/NewCardPopup.h"

namespace {
constexpr float CARD_WIDTH = 196.0f;
constexpr float CARD_HEIGHT = 272.0f;
constexpr int CARD_COLUMNS = 5;
// UpdateUI casts 0 to 19 straight to CardEnum, so the card values must run from 0 without gaps,
// and a new card needs this count raised. The collection's height is worked out from it as well.
constexpr int CARD_VALUES = 20;
constexpr float GRID_SPACING = 14.0f;

float GridHeight(int count, int columns, float cell) {
    const int rows = (count + columns - 1) / columns;
    return rows <= 0 ? 0.0f : static_cast<float>(rows) * cell + static_cast<float>(rows - 1) * GRID_SPACING;
}
Text* SectionTitle(Transform* parent, const char* name, const std::string& text) {
    Text* title = UiFactory::CreateLabel(name, parent, text, 46, UiPalette::GOLD, TextAlignH::Left, true);
    title->GetRectTransform()->SizeDelta = {0, 64};
    return title;
}
}  // namespace

void CardPageUI::Awake() {
    _selected = CardElementUI::CardSelected.Subscribe([this](CardElementUI* e) { OnCardSelected(e); });
    _longPressed =
        CardElementUI::CardLongPressed.Subscribe([this](CardElementUI* e) { OnCardLongPressed(e); });
    _gems = UserController::GemChanged.Subscribe([this] { UpdatePrices(); });
}

// The lambdas hold this page's raw pointer while the static events outlive it, so the
// subscriptions have to end here; otherwise a later tap or gem change would call into a destroyed
// page.
void CardPageUI::OnDestroy() {
    _selected.Reset();
    _longPressed.Reset();
    _gems.Reset();
}

void CardPageUI::Build() {
    ScrollRect = UiFactory::CreateScrollList("CardList", &GetTransform(), 18.0f);
    // Below the top bar's page title.
    UiFactory::RectOf(ScrollRect)->SetStretch(8, 8, 100, 8);
    Transform* list = &ScrollRect->Content->GetTransform();

    RectTransform* header = UiFactory::CreateRect("SlotsHeader", list);
    header->SizeDelta = {0, 64};
    Text* title = UiFactory::CreateLabel("Title", &header->GetTransform(), Texts::Get("cards.slots"), 46,
                                         UiPalette::GOLD, TextAlignH::Left, true);
    title->GetRectTransform()->SetStretch(16, 300, 0, 0);
    ActiveText = UiFactory::CreateLabel("ActiveText", &header->GetTransform(), "0/1", 46,
                                        UiPalette::TEXT_WHITE, TextAlignH::Right, true);
    ActiveText->GetRectTransform()->SetStretch(600, 16, 0, 0);

    RectTransform* slots = UiFactory::CreateRect("SlotsContent", list);
    slots->SizeDelta = {0, SLOT_HEIGHT};
    auto* slotGrid = slots->GetGameObject()->AddComponent<GridLayoutGroup>();
    slotGrid->CellSize = {SLOT_WIDTH, SLOT_HEIGHT};
    slotGrid->Spacing = {GRID_SPACING, GRID_SPACING};
    slotGrid->Constraint = GridConstraint::FixedColumnCount;
    slotGrid->ConstraintCount = SLOT_COLUMNS;
    slotGrid->ChildAlignment = TextAnchor::UpperCenter;
    SlotsContentTransform = &slots->GetTransform();

    BuyNewSlotButton = UiFactory::CreateButton("BuyNewSlotButton", SlotsContentTransform, "",
                                               ButtonStyle::Blue, {SLOT_WIDTH, SLOT_HEIGHT});
    Text* plus = UiFactory::ButtonLabel(BuyNewSlotButton);
    plus->SetText("+");
    plus->FontSize = 72;
    plus->GetRectTransform()->SetHorizontalStretch(1.0f, 110, -20, 8, 8);
    UnlockSlotGemCostText =
        UiFactory::CreateLabel("Cost", &UiFactory::ButtonFace(BuyNewSlotButton)->GetTransform(), "", 36,
                               UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    UiFactory::FitAmount(UnlockSlotGemCostText);
    UnlockSlotGemCostText->GetRectTransform()->SetHorizontalStretch(0.0f, 60, 20, 6, 6);
    UnlockSlotGemCostText->SpriteIcon = CurrencyIcon(Currency::Gem);
    UnlockSlotGemCostText->BestFit = true;
    BuyNewSlotButton->OnClick
        .Subscribe([this] {
            if (_slotGuard.Accept()) OnUnlockNewSlotButtonClicked();
        })
        .Release();

    RectTransform* drawRow = UiFactory::CreateRect("DrawRow", list);
    drawRow->SizeDelta = {0, 190};
    NewCardButton = UiFactory::CreateButton("NewCardButton", &drawRow->GetTransform(),
                                            Texts::Get("cards.draw"), ButtonStyle::Green, {640, 170});
    UiFactory::RectOf(NewCardButton)->SetFixed(RectTransform::Center, {640, 170});
    Text* drawLabel = UiFactory::ButtonLabel(NewCardButton);
    drawLabel->FontSize = 46;
    drawLabel->GetRectTransform()->SetHorizontalStretch(1.0f, 84, -10, 16, 16);
    NewCardCostText = UiFactory::CreateLabel("Cost", &UiFactory::ButtonFace(NewCardButton)->GetTransform(),
                                             "", 40, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    UiFactory::FitAmount(NewCardCostText);
    NewCardCostText->GetRectTransform()->SetHorizontalStretch(0.0f, 66, 12, 16, 16);
    NewCardCostText->SpriteIcon = CurrencyIcon(Currency::Gem);
    NewCardButton->OnClick
        .Subscribe([this] {
            if (_drawGuard.Accept()) OnNewCardButtonClicked();
        })
        .Release();

    SectionTitle(list, "CollectionTitle", Texts::Get("cards.collection"));
    RectTransform* inventory = UiFactory::CreateRect("InventoryContent", list);
    inventory->SizeDelta = {0, GridHeight(CARD_VALUES, CARD_COLUMNS, CARD_HEIGHT)};
    auto* grid = inventory->GetGameObject()->AddComponent<GridLayoutGroup>();
    grid->CellSize = {CARD_WIDTH, CARD_HEIGHT};
    grid->Spacing = {GRID_SPACING, GRID_SPACING};
    grid->Constraint = GridConstraint::FixedColumnCount;
    grid->ConstraintCount = CARD_COLUMNS;
    grid->ChildAlignment = TextAnchor::UpperCenter;
    InventoryContentTransform = &inventory->GetTransform();
}

void CardPageUI::Init(MenuSceneController*) {
    UpdateUI();
}

void CardPageUI::UpdateUI() {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources || !InventoryContentTransform || !SlotsContentTransform) return;
    CardPurchase cards(*user, *resources);

    for (int value = 0; value < CARD_VALUES; ++value) {
        const auto card = static_cast<CardEnum>(value);
        CardElementUI* element = CardElementUI::Create(_context, InventoryContentTransform,
                                                       (std::string("Card_") + CardEnumName(card)).c_str(),
                                                       CARD_WIDTH, CARD_HEIGHT);
        _inventory[card] = element;
        const bool owned = cards.IsOwned(card);
        element->SetData(&resources->GetCardData(card));
        element->EnableCardCount(owned);
        element->SetLocked(!owned);
        element->EnableCardSelection(true);
        element->SetSelected(cards.IsSelected(card));
    }
    for (int index = 0; index < cards.GetSlotCount(); ++index) AddSlotElement(index);
    LayoutSlots();
    UpdateActiveText();
    UpdatePrices();
}

void CardPageUI::AddSlotElement(int index) {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources) return;
    CardPurchase cards(*user, *resources);
    CardElementUI* slot = CardElementUI::Create(
        _context, SlotsContentTransform, ("Slot" + std::to_string(index)).c_str(), SLOT_WIDTH, SLOT_HEIGHT);
    const CardEnum card = cards.GetSlotCard(index);
    const bool empty = card == CardEnum::None;
    slot->SetData(empty ? nullptr : &resources->GetCardData(card));
    slot->SetLocked(false);
    slot->EnableCardSelection(!empty);
    slot->EnableCardCount(false);
    slot->SetSelected(false);
    slot->SetEmpty(empty);
    _slots.push_back(slot);
}

// Has to run after slots are added. The offer counts as a cell only below the slot limit: six
// slots plus the offer make 7 cells, (7 + 5) / 6 = 2 rows, and 2 * 224 + 14 = 462 of height. At
// the limit the button is hidden and the slots alone are counted.
void CardPageUI::LayoutSlots() {
    UserController* user = Users();
    if (!user || !SlotsContentTransform) return;
    const bool offer = user->GetUnlockedSlotCount() < CardPurchase::MAX_SLOT_COUNT;
    if (BuyNewSlotButton) {
        BuyNewSlotButton->GetGameObject()->SetActive(offer);
        // New slots are created as children after the button, so without this move it would sit
        // between the old slots and the new one.
        BuyNewSlotButton->GetTransform().SetAsLastSibling();
    }
    const int cells = static_cast<int>(_slots.size()) + (offer ? 1 : 0);
    if (auto* rt = SlotsContentTransform->GetGameObject()->GetComponent<RectTransform>())
        rt->SizeDelta.y = GridHeight(cells, SLOT_COLUMNS, SLOT_HEIGHT);
}

void CardPageUI::UpdateActiveText() {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources || !ActiveText) return;
    CardPurchase cards(*user, *resources);
    ActiveText->SetText(std::to_string(cards.GetActiveCount()) + "/" + std::to_string(cards.GetSlotCount()));
}

void CardPageUI::UpdatePrices() {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources) return;
    CardPurchase cards(*user, *resources);
    if (UnlockSlotGemCostText) {
        UnlockSlotGemCostText->SetText(std::to_string(cards.GetSlotCost()) + "<sprite=0>");
        UnlockSlotGemCostText->SetColor(cards.CanBuySlot() ? UiPalette::PRICE_AFFORDABLE
                                                           : UiPalette::PRICE_UNAFFORDABLE);
    }
    if (NewCardCostText) {
        if (!cards.HasDrawableCard()) {
            NewCardCostText->SetText(Texts::Get("cards.all_complete"));
            NewCardCostText->SetColor(UiPalette::PRICE_UNAFFORDABLE);
        } else {
            UiFactory::SetPrice(NewCardCostText, std::to_string(CardPurchase::NEW_CARD_GEM_COST),
                                cards.CanDraw());
        }
    }
    // Too few gems still lets the button be pressed: the press sends the player to the store.
    if (NewCardButton) NewCardButton->Interactable = cards.HasDrawableCard();
}

CardElementUI* CardPageUI::InventoryElement(CardEnum card) const {
    auto found = _inventory.find(card);
    return found == _inventory.end() ? nullptr : found->second;
}

void CardPageUI::OnNewCardButtonClicked() {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources) return;
    CardPurchase cards(*user, *resources);
    CardEnum card = CardEnum::None;
    switch (cards.DrawCard(&card)) {
        case CardPurchase::Result::Success:
            break;
        case CardPurchase::Result::NotEnough:
            NotEnoughGem.Raise();
            return;
        default:
            UpdatePrices();
            return;
    }
    if (CardElementUI* element = InventoryElement(card)) {
        element->SetLocked(false);
        element->EnableCardCount(true);
        element->EnableCardSelection(true);
        element->UpdateUI();
    }
    // A card in a slot shows its new stars there too.
    for (CardElementUI* slot : _slots)
        if (slot->Data() && slot->Data()->Card == card) slot->UpdateUI();
    UpdatePrices();
    _context.PopupController->Show<NewCardPopup>(nullptr, card);
}

void CardPageUI::OnUnlockNewSlotButtonClicked() {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources) return;
    CardPurchase cards(*user, *resources);
    const CardPurchase::Result result = cards.BuySlot();
    if (result == CardPurchase::Result::NotEnough) {
        NotEnoughGem.Raise();
        return;
    }
    if (result != CardPurchase::Result::Success) return;
    AddSlotElement(static_cast<int>(_slots.size()));
    LayoutSlots();
    UpdateActiveText();
    UpdatePrices();
}

// Handles a tap on either copy of a card. On the collection's element it toggles: Select is tried
// first, and without a usable slot index the card is taken out if it already sits in a slot. On a
// slot's element it takes the card out and clears the mark in the collection. An element found in
// neither lookup is ignored.
void CardPageUI::OnCardSelected(CardElementUI* element) {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources || !element || !element->Data()) return;
    CardPurchase cards(*user, *resources);
    const CardEnum card = element->Data()->Card;
    if (InventoryElement(card) == element) {
        const int index = cards.Select(card);
        // Select has to return an index outside this range for a card that already sits in a slot,
        // or the take-out branch below would never be reached.
        if (index >= 0 && index < static_cast<int>(_slots.size())) {
            CardElementUI* slot = _slots[static_cast<size_t>(index)];
            slot->SetData(&resources->GetCardData(card));
            slot->EnableCardSelection(true);
            slot->SetEmpty(false);
            slot->SetLocked(false);
            slot->UpdateUI();
            element->SetSelected(true);
            UpdateActiveText();
            return;
        }
        if (cards.IsSelected(card)) {
            element->SetSelected(false);
            TakeOut(cards.GetSlotOf(card));
        }
        // Not owned, or every slot full: nothing happens.
        return;
    }
    for (size_t i = 0; i < _slots.size(); ++i) {
        if (_slots[i] != element) continue;
        if (CardElementUI* owner = InventoryElement(card)) owner->SetSelected(false);
        TakeOut(static_cast<int>(i));
        return;
    }
}

// Empties one slot in the player's data and on the page. The other slot elements stay where they
// are, so a gap can be left in the middle. The mark on the collection's element is not touched
// here; both callers clear it first. An index outside _slots, such as -1, is dropped before any
// data changes.
void CardPageUI::TakeOut(int slotIndex) {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources || slotIndex < 0 || slotIndex >= static_cast<int>(_slots.size())) return;
    CardPurchase cards(*user, *resources);
    cards.TakeOut(slotIndex);
    CardElementUI* slot = _slots[static_cast<size_t>(slotIndex)];
    slot->SetData(nullptr);
    slot->EnableCardSelection(false);
    slot->SetEmpty(true);
    slot->SetLocked(false);
    slot->UpdateUI();
    UpdateActiveText();
}

void CardPageUI::OnCardLongPressed(CardElementUI* element) {
    UserController* user = Users();
    GameResources* resources = Resources();
    if (!user || !resources || !element || !element->Data()) return;
    CardPurchase cards(*user, *resources);
    const CardEnum card = element->Data()->Card;
    if (InventoryElement(card) == element && !cards.IsOwned(card)) return;
    _context.PopupController->Show<CardInfoPopup>(nullptr, card);
}
