#include "shell/CardElementUI.h"

#include <algorithm>
#include <string>
#include "economy/CatalogueTexts.h"

#include "economy/CardData.h"
#include "economy/CurrencyIcons.h"
#include "economy/GameUtilities.h"
#include "economy/UnitPortraits.h"
#include "economy/UserController.h"
#include "gameui/ButtonLongPress.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

IconKind CardElementUI::CardIcon(CardEnum card) {
    switch (card) {
        case CardEnum::Power:
            return UnitPortrait("Units/Blade");
        case CardEnum::AttackSpeed:
            return IconKind::Lightning;
        case CardEnum::Health:
            return IconKind::Heart;
        case CardEnum::HealthRegen:
            return IconKind::Plus;
        case CardEnum::Range:
            return UnitPortrait("Units/Archer");
        case CardEnum::Cash:
            return CurrencyIcon(Currency::Gold);
        case CardEnum::Crowns:
            return CurrencyIcon(Currency::Crown);
        case CardEnum::CriticalChance:
            return IconKind::Star;
        case CardEnum::ExtraDefense:
            return UnitPortrait("Units/Warrior");
        case CardEnum::Shield:
            return IconKind::Check;
        case CardEnum::MaxUnit:
            return UnitPortrait("Units/Healer");
        case CardEnum::FreeUpgrades:
            return IconKind::Cog;
        case CardEnum::CriticalCrown:
            return CurrencyIcon(Currency::Crown);
        case CardEnum::Accelerator:
            return IconKind::Play;
        case CardEnum::StunChance:
            return IconKind::Lightning;
        case CardEnum::Resurrection:
            return IconKind::Heart;
        case CardEnum::DeathRay:
            return UnitPortrait("Units/Wizard");
        case CardEnum::SuperUnit:
            return UnitPortrait("Units/Warrior");
        case CardEnum::Inferno:
            return CurrencyIcon(Currency::Potion);
        case CardEnum::HeroMode:
            return IconKind::Star;
        default:
            return IconKind::None;
    }
}

// The switch has no default, so a value outside the three rarities reaches the white at the end.
Color CardElementUI::RarityColor(CardRarity rarity) {
    switch (rarity) {
        case CardRarity::Common:
            return Color::Rgb8(120, 200, 255);
        case CardRarity::Rare:
            return Color::Rgb8(255, 170, 60);
        case CardRarity::Epic:
            return Color::Rgb8(214, 110, 255);
    }
    return UiPalette::TEXT_WHITE;
}

CardElementUI* CardElementUI::Create(const MenuContext& context, Transform* parent, const char* name,
                                     float width, float height) {
    RectTransform* rt = UiFactory::CreateRect(name, parent);
    rt->SizeDelta = {width, height};
    GameObject* go = rt->GetGameObject();
    auto* ui = go->AddComponent<CardElementUI>(context);
    ui->BackgroundImage = go->AddComponent<Image>();
    ui->BackgroundImage->Shape = ImageShape::Rounded;
    ui->BackgroundImage->CornerRadius = 22.0f;
    ui->BackgroundImage->OutlineColor = UiPalette::PANEL_OUTLINE;
    ui->BackgroundImage->OutlineWidth = 3.0f;
    ui->BackgroundImage->ShadowColor = UiPalette::SHADOW;
    ui->BackgroundImage->SetColor(DefaultBackgroundColor);
    ui->Button = go->AddComponent<::Button>();
    ui->Button->TargetGraphic = ui->BackgroundImage;
    ui->LongPress = go->AddComponent<ButtonLongPress>();
    ui->LongPress->ButtonShortPressed.Subscribe([ui] { CardSelected.Raise(ui); }).Release();
    ui->LongPress->ButtonLongPressed.Subscribe([ui] { CardLongPressed.Raise(ui); }).Release();
    Transform* root = &go->GetTransform();

    RectTransform* unlocked = UiFactory::CreateStretch("UnlockedParent", root);
    ui->UnlockedParent = unlocked->GetGameObject();
    Transform* up = &unlocked->GetTransform();
    const float iconSize = std::min(width * 0.62f, height * 0.38f);
    ui->CardImage = UiFactory::CreateIcon("CardImage", up, IconKind::None, iconSize);
    ui->CardImage->GetRectTransform()->SetFixed(RectTransform::Top, {iconSize, iconSize},
                                                {0, -height * 0.08f});
    ui->CardImage->RaycastTarget = false;
    // Two-word names take two lines when the text scale needs the room.
    ui->NameText = UiFactory::CreateLabel("Name", up, "", std::max(16.0f, height * 0.072f),
                                          UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->NameText->GetRectTransform()->SetHorizontalStretch(0.0f, height * 0.25f, height * 0.265f, 4, 4);
    ui->NameText->BestFit = true;
    ui->NameText->LineSpacing = 0.9f;
    ui->NameText->RaycastTarget = false;
    RectTransform* stars = UiFactory::CreateRect("StarParent", up);
    ui->_starSize = std::max(16.0f, width * 0.13f);
    stars->SetHorizontalStretch(0.0f, ui->_starSize, height * 0.19f, 6, 6);
    auto* starLayout = stars->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    starLayout->ChildAlignment = TextAnchor::MiddleCenter;
    ui->StarParent = &stars->GetTransform();

    Image* bar = UiFactory::CreatePanel("ProgressBar", up, UiPalette::BACKGROUND_DEEP, 10.0f);
    bar->GetRectTransform()->SetHorizontalStretch(0.0f, height * 0.1f, height * 0.05f, 12, 12);
    bar->RaycastTarget = false;
    ui->ProgressBar = bar->GetGameObject();
    ui->ProgressFill = UiFactory::CreateImage("Fill", &bar->GetTransform(), UiPalette::BUTTON_GREEN);
    ui->ProgressFill->GetRectTransform()->SetStretch(2, 2, 2, 2);
    ui->ProgressFill->Fill = FillMethod::Horizontal;
    ui->ProgressFill->RaycastTarget = false;
    ui->CountText =
        UiFactory::CreateLabel("Count", &bar->GetTransform(), "", std::max(16.0f, height * 0.072f),
                               UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->CountText->GetRectTransform()->SetStretch();
    ui->CountText->RaycastTarget = false;

    RectTransform* locked = UiFactory::CreateStretch("LockedParent", root);
    ui->LockedParent = locked->GetGameObject();
    Image* shade = UiFactory::CreateImage("Shade", &locked->GetTransform(), Color{0, 0, 0, 0.45f});
    shade->GetRectTransform()->SetStretch();
    shade->RaycastTarget = false;
    Image* lock = UiFactory::CreateIcon("Lock", &locked->GetTransform(), IconKind::Lock, width * 0.32f);
    lock->GetRectTransform()->SetFixed(RectTransform::Center, {width * 0.32f, width * 0.32f},
                                       {0, height * 0.12f});
    lock->SetColor(UiPalette::TEXT_MUTED);
    lock->RaycastTarget = false;
    ui->LockedParent->SetActive(false);

    Image* marker = UiFactory::CreateIcon("SelectedImage", root, IconKind::Check, width * 0.26f);
    marker->GetRectTransform()->SetFixed(RectTransform::TopRight, {width * 0.26f, width * 0.26f}, {-6, -6});
    marker->SetColor(UiPalette::BUTTON_GREEN);
    marker->RaycastTarget = false;
    ui->SelectedImageObject = marker->GetGameObject();
    ui->SelectedImageObject->SetActive(false);
    return ui;
}

// Keeps the pointer and not a copy, so the card data must outlive the binding.
void CardElementUI::SetData(const CardData* data) {
    _data = data;
    UpdateUI();
}

void CardElementUI::UpdateUI() {
    if (!_data) {
        if (NameText) NameText->SetText("");
        if (CountText) CountText->SetText("");
        if (CardImage) CardImage->GetGameObject()->SetActive(false);
        if (ProgressBar) ProgressBar->SetActive(false);
        if (BackgroundImage) BackgroundImage->OutlineColor = UiPalette::PANEL_OUTLINE;
        InitStars(0);
        return;
    }
    auto* user = _context.UserController;
    const int copies =
        user ? user->GetCurrentUser().CardCountDictionary.GetOr(CardEnumName(_data->Card), 0) : 0;
    InitStars(GameUtilities::GetCardStarCount(copies));
    if (NameText) NameText->SetText(CatalogueTexts::Title(*_data));
    const int have = GameUtilities::GetLevelCardCount(copies);
    const int need = GameUtilities::GetNextLevelCardCount(copies);
    if (CountText) CountText->SetText(std::to_string(have) + "/" + std::to_string(need));
    if (ProgressFill) {
        // A complete card (80 copies, seven stars) shows a full bar.
        const bool complete = copies >= GameUtilities::MAX_CARD_COPIES;
        ProgressFill->SetFillAmount(
            complete ? 1.0f : static_cast<float>(have) / static_cast<float>(std::max(1, need)));
    }
    if (ProgressBar) ProgressBar->SetActive(_countEnabled);
    if (BackgroundImage) BackgroundImage->OutlineColor = RarityColor(_data->Rarity);
    if (CardImage) {
        CardImage->GetGameObject()->SetActive(true);
        CardImage->Icon = CardIcon(_data->Card);
        // The picture keeps its own colours; the rarity shows in the frame.
        CardImage->SetColor(UiPalette::TEXT_WHITE);
    }
}

void CardElementUI::SetLocked(bool isLocked) {
    _locked = isLocked;
    if (LockedParent) LockedParent->SetActive(isLocked);
    // A locked tile with a card keeps its picture and name visible along with the lock; only a
    // locked tile without a card hides them. The card is read at the moment of this call and
    // UpdateUI does not revisit it, so call SetData first.
    if (UnlockedParent) UnlockedParent->SetActive(!isLocked || _data);
    // A card not yet owned has no stars to show.
    if (StarParent) StarParent->GetGameObject()->SetActive(!isLocked && !_empty);
    // The button needs both conditions, and EnableCardSelection applies the same pair, so
    // unlocking a tile does not make it pressable while selection is off.
    if (Button) Button->Interactable = !isLocked && _selectionEnabled;
}

// The wish is stored even when no card is bound; the bar then appears once UpdateUI runs with a
// card.
void CardElementUI::EnableCardCount(bool isEnabled) {
    _countEnabled = isEnabled;
    if (ProgressBar) ProgressBar->SetActive(isEnabled && _data);
}

// The request is not remembered: made while selection is off, it hides the marker, and enabling
// selection later does not show it. Enable selection first, then select.
void CardElementUI::SetSelected(bool isSelected) {
    if (SelectedImageObject) SelectedImageObject->SetActive(isSelected && _selectionEnabled);
}

// Changes only the fill colour and the stars. The card stays bound, so emptying a slot's picture
// and texts also takes SetData with null.
void CardElementUI::SetEmpty(bool isEmpty) {
    _empty = isEmpty;
    if (BackgroundImage) BackgroundImage->SetColor(isEmpty ? EmptyBackgroundColor : DefaultBackgroundColor);
    if (StarParent) StarParent->GetGameObject()->SetActive(!isEmpty && !_locked);
}

void CardElementUI::EnableCardSelection(bool isEnabled) {
    _selectionEnabled = isEnabled;
    if (Button) Button->Interactable = isEnabled && !_locked;
}

// Rebuilds the row from nothing on each call; a count of zero just clears it.
void CardElementUI::InitStars(int starCount) {
    for (GameObject* star : _stars) {
        // Hidden before being destroyed, so an old star cannot show or take room beside the new
        // ones even if destruction is deferred.
        star->SetActive(false);
        GameObject::Destroy(star);
    }
    // Emptied ahead of the parent check, so StarCount never counts destroyed stars.
    _stars.clear();
    if (!StarParent) return;
    for (int i = 0; i < starCount; ++i) {
        Image* star = UiFactory::CreateIcon("Star", StarParent, IconKind::Star, _starSize);
        star->SetColor(UiPalette::GOLD);
        star->RaycastTarget = false;
        _stars.push_back(star->GetGameObject());
    }
}
