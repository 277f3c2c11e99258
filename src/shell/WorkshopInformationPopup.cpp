#include "shell/WorkshopInformationPopup.h"
#include "economy/CatalogueTexts.h"
#include "platform/text/Texts.h"

#include "economy/UserController.h"
#include "economy/WorkshopUpgrade.h"
#include "economy/WorkshopUpgradeData.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "gameui/PopupTemplate.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

Prefab WorkshopInformationPopup::Template(const MenuContext& context) {
    return PopupTemplate<WorkshopInformationPopup>("WorkshopInformationPopup", MenuContext(context));
}

// Reuses whatever Data the popup already holds; with none set, the panel shows empty texts, Level
// 0 and Max 0.
void WorkshopInformationPopup::Init(Action onComplete) {
    Init(std::move(onComplete), Data);
}

void WorkshopInformationPopup::Init(Action onComplete, const WorkshopUpgradeData* data) {
    WriteCrashLog("WorkshopInformationPopup Opened");
    _callback = std::move(onComplete);
    Data = data;
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel =
        PopupLayout::Frame(GetGameObject(), Data ? CatalogueTexts::Title(*Data) : "", {900, 760}, &close);
    Transform* inside = &panel->GetTransform();
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    int level = 0;
    if (auto* user = _context.UserController; user && Data)
        level = user->GetCurrentUser().WorkshopLevelDictionary.GetOr(
            WorkshopUpgradeName(Data->WorkshopUpgrade), 0);

    if (Transform* title = panel->GetTransform().Find("TitleBar/Title"))
        TitleText = title->GetGameObject()->GetComponent<Text>();
    DescriptionText = UiFactory::CreateLabel(
        "Description", inside, Data ? CatalogueTexts::Description(*Data) : "", 46, UiPalette::TEXT_WHITE);
    DescriptionText->GetRectTransform()->SetHorizontalStretch(1.0f, 240, -170, 60, 60);
    CurrentLevelText = UiFactory::CreateLabel(
        "CurrentLevel", inside, Texts::Format("workshop.info.level", {{"level", std::to_string(level)}}), 56,
        UiPalette::GOLD_LIGHT, TextAlignH::Center, true);
    CurrentLevelText->GetRectTransform()->SetFixed(RectTransform::Bottom, {380, 90}, {-200, 200});
    MaxLevelText = UiFactory::CreateLabel(
        "MaxLevel", inside,
        Texts::Format("workshop.info.max", {{"max", std::to_string(Data ? Data->MaxLevel : 0)}}), 56,
        UiPalette::TEXT_MUTED, TextAlignH::Center, true);
    MaxLevelText->GetRectTransform()->SetFixed(RectTransform::Bottom, {380, 90}, {200, 200});
    Button* ok =
        UiFactory::CreateButton("OkButton", inside, Texts::Get("popup.ok"), ButtonStyle::Blue, {340, 130});
    UiFactory::RectOf(ok)->SetFixed(RectTransform::Bottom, {340, 130}, {0, 50});
    ok->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
}

void WorkshopInformationPopup::OnCloseButtonClicked() {
    auto* popups = _context.PopupController;
    if (popups) popups->CloseActivePopup(true, _callback);
}
