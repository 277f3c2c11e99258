#include "shell/CardInfoPopup.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include <string>

#include "economy/CardData.h"
#include "economy/DescriptionText.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/GameUtilities.h"
#include "economy/Methods.h"
#include "economy/UserController.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "shell/CardElementUI.h"

Prefab CardInfoPopup::Template(const MenuContext& context) {
    return PopupTemplate<CardInfoPopup>("CardInfoPopup", MenuContext(context));
}

// Opens with whatever card the CardEnum member holds, which is None unless it was set beforehand.
void CardInfoPopup::Init(Action onComplete) {
    Init(std::move(onComplete), CardEnum);
}

void CardInfoPopup::Init(Action onComplete, ::CardEnum card) {
    WriteCrashLog("CardInfoPopup Opened");
    _callback = std::move(onComplete);
    CardEnum = card;
    const CardData& data = _context.GameResources->GetCardData(card);
    const int copies =
        _context.UserController->GetCurrentUser().CardCountDictionary.GetOr(CardEnumName(card), 0);
    const int stars = GameUtilities::GetCardStarCount(copies);

    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), CatalogueTexts::Title(data), {920, 1380}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    if (Transform* title = panel->GetTransform().Find("TitleBar/Title"))
        TitleText = title->GetGameObject()->GetComponent<Text>();

    IconImage = UiFactory::CreateIcon("Icon", inside, CardElementUI::CardIcon(card), 200);
    IconImage->GetRectTransform()->SetFixed(RectTransform::Top, {200, 200}, {0, -190});
    IconImage->SetColor(UiPalette::TEXT_WHITE);
    const BigAmount current = EconomyController::GetCardValue(stars - 1, data);
    DescriptionText =
        UiFactory::CreateLabel("Description", inside,
                               DescriptionText::WithValue(CatalogueTexts::Description(data),
                                                          Methods::NotateFloat(current, data.ValueFraction)),
                               46, UiPalette::TEXT_WHITE);
    DescriptionText->GetRectTransform()->SetHorizontalStretch(1.0f, 130, -410, 50, 50);

    for (int s = 1; s <= STAR_ROWS; ++s) {
        const auto row = static_cast<size_t>(s - 1);
        const float y = -570.0f - static_cast<float>(row) * 84.0f;
        const bool currentRow = s == stars;
        LevelTexts[row] = UiFactory::CreateLabel(
            "Level" + std::to_string(s), inside, Texts::Format("cards.stars", {{"count", s}}), 46,
            currentRow ? UiPalette::TEXT_WHITE : RowGreyColor, TextAlignH::Left, true);
        LevelTexts[row]->GetRectTransform()->SetFixed(RectTransform::Top, {360, 76}, {-180, y});
        ValueTexts[row] =
            UiFactory::CreateLabel("Value" + std::to_string(s), inside,
                                   Methods::NotateFloat(EconomyController::GetCardValue(s - 1, data), 2), 46,
                                   currentRow ? CurrentValueColor : RowGreyColor, TextAlignH::Right, true);
        ValueTexts[row]->GetRectTransform()->SetFixed(RectTransform::Top, {360, 76}, {180, y});
    }
}

void CardInfoPopup::OnCloseButtonClicked() {
    auto* popups = _context.PopupController;
    if (popups) popups->CloseActivePopup(true, _callback);
}
