#include "battle/UnitUI.h"

#include "battle/UnitPopup.h"
#include "battle/UpgradeButtonUI.h"
#include "battle/WorldController.h"
#include "economy/GameResources.h"
#include "economy/UnitPortraits.h"
#include "gameui/PWPopupController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
constexpr float PORTRAIT_COLUMN = 150.0f;
constexpr float PORTRAIT_SIZE = 104.0f;
constexpr float COUNT_BADGE = 46.0f;
}  // namespace

UnitUI* UnitUI::Create(Transform* parent, const BattleContextPtr& context) {
    RectTransform* row = UiFactory::CreateRect("UnitUI", parent);
    row->SizeDelta = {0, ROW_HEIGHT};
    row->GetGameObject()->AddComponent<LayoutElement>()->PreferredHeight = ROW_HEIGHT;
    auto* ui = row->GetGameObject()->AddComponent<UnitUI>(context);
    Transform* inside = &row->GetTransform();

    ui->UnitImageButton = UiFactory::CreateIconButton("UnitImageButton", inside, IconKind::None,
                                                      ButtonStyle::Grey, PORTRAIT_SIZE);
    UiFactory::RectOf(ui->UnitImageButton)
        ->SetFixed(RectTransform::TopLeft, {PORTRAIT_SIZE, PORTRAIT_SIZE},
                   {(PORTRAIT_COLUMN - PORTRAIT_SIZE) / 2, -6});
    if (Transform* icon = UiFactory::ButtonFace(ui->UnitImageButton)->GetTransform().Find("Icon")) {
        ui->IconImage = icon->GetGameObject()->GetComponent<Image>();
        ui->IconImage->GetRectTransform()->SetStretch(12, 12, 12, 12);
    }
    ui->UnitImageButton->OnClick.Subscribe([ui] { ui->OnUnitImageButtonClicked(); }).Release();
    Image* badge = UiFactory::CreateImage("CountBadge", inside, UiPalette::GOLD_DARK);
    badge->Shape = ImageShape::Circle;
    badge->RaycastTarget = false;
    badge->GetRectTransform()->SetFixed(RectTransform::TopLeft, {COUNT_BADGE, COUNT_BADGE},
                                        {PORTRAIT_COLUMN - COUNT_BADGE - 2, 0});
    ui->CountText = UiFactory::CreateLabel("CountText", &badge->GetTransform(), "", 28, UiPalette::TEXT_WHITE,
                                           TextAlignH::Center, true);
    ui->CountText->GetRectTransform()->SetStretch(2, 2, 1, 1);
    UiFactory::FitAmount(ui->CountText);
    ui->TitleText =
        UiFactory::CreateLabel("Title", inside, "", 26, UiPalette::GOLD, TextAlignH::Center, true);
    ui->TitleText->GetRectTransform()->SetFixed(RectTransform::BottomLeft, {PORTRAIT_COLUMN, 50}, {0, 4});
    ui->TitleText->BestFit = true;

    RectTransform* buttons = UiFactory::CreateStretch("Buttons", inside);
    buttons->SetStretch(PORTRAIT_COLUMN, 0, 0, 0);
    auto* layout = buttons->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    layout->Spacing = 12;
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    layout->ChildControlHeight = true;
    layout->ChildForceExpandHeight = true;
    for (UpgradeType type :
         {UpgradeType::Unit, UpgradeType::Power, UpgradeType::Health, UpgradeType::AttackSpeed})
        ui->UpgradeButtonUIs.push_back(UpgradeButtonUI::Create(&buttons->GetTransform(), type, context));
    return ui;
}

void UnitUI::Init(int unitId) {
    _unitId = unitId;
    GetGameObject()->Name = "UnitUI" + std::to_string(unitId);
    const GameResources* resources = _context->GameResources;
    if (TitleText && resources->HasUnitData(unitId)) TitleText->SetText(resources->GetUnitData(unitId).Name);
    if (IconImage) IconImage->Icon = UnitIcon(unitId);
    for (auto* button : UpgradeButtonUIs) button->Init(unitId);
    RefreshCount();
}

void UnitUI::RefreshCount() {
    const WorldController* world = _context->WorldController;
    const UnitModel* model = world ? world->GetWorldModel().GetUnitModel(_unitId) : nullptr;
    if (CountText) CountText->SetText(std::to_string(model ? model->LivingCount() : 0));
}

void UnitUI::OnUnitImageButtonClicked() {
    if (_unitId >= 0) _context->PopupController->ShowUnitPopup<UnitPopup>(_unitId, nullptr);
}
