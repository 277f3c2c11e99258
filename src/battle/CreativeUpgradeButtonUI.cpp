#include "battle/CreativeUpgradeButtonUI.h"

#include "battle/WorldController.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

CreativeUpgradeButtonUI* CreativeUpgradeButtonUI::Create(Transform* parent, const std::string& name,
                                                         const BattleContextPtr& context) {
    ::Button* button = UiFactory::CreateButton(name, parent, "", ButtonStyle::Green, {230, 200});
    auto* ui = button->GetGameObject()->AddComponent<CreativeUpgradeButtonUI>(context);
    ui->Button = button;
    ui->RectTransform = UiFactory::RectOf(button);
    Transform* face = &UiFactory::ButtonFace(button)->GetTransform();
    ui->Image = UiFactory::CreateIcon("Image", face, IconKind::None, 80);
    ui->Image->GetRectTransform()->SetFixed(RectTransform::Top, {80, 80}, {0, -10});
    ui->TitleText =
        UiFactory::CreateLabel("TitleText", face, "", 34, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->TitleText->GetRectTransform()->SetFixed(RectTransform::Center, {220, 44}, {0, -20});
    ui->TitleText->BestFit = true;
    ui->CostText =
        UiFactory::CreateLabel("CostText", face, "", 38, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->CostText->GetRectTransform()->SetFixed(RectTransform::Bottom, {220, 50}, {0, 10});
    ui->CostText->BestFit = true;
    button->OnClick.Subscribe([ui] { ui->OnButtonClicked(); }).Release();
    return ui;
}

void CreativeUpgradeButtonUI::SetData(::UpgradeType upgradeType, int index) {
    _upgradeType = upgradeType;
    // The icons of Power, Health and AttackSpeed, in that order.
    static const IconKind SPRITES[] = {IconKind::Star, IconKind::Heart, IconKind::Lightning};
    const char* title = "";
    switch (upgradeType) {
        case ::UpgradeType::Power:
            title = "Damage";
            break;
        case ::UpgradeType::Health:
            title = "Health";
            break;
        case ::UpgradeType::AttackSpeed:
            title = "Atk Speed";
            break;
        default:
            break;
    }
    if (TitleText) TitleText->SetText(title);
    // The shift by one relies on Power, Health and AttackSpeed being numbered 1, 2 and 3, so that
    // Health, for example, lands in slot 1. Other values get no icon and an empty title.
    const int sprite = static_cast<int>(upgradeType) - 1;
    if (Image) Image->Icon = sprite >= 0 && sprite < 3 ? SPRITES[sprite] : IconKind::None;
    SetPrice(index);
}

void CreativeUpgradeButtonUI::OnButtonClicked() {
    WorldController* world = World();
    // Gold equal to the price is enough.
    if (!world || world->Gold < _price) return;
    PlayClick();
    // A copy of the kinds: the upgrade events may touch the run state.
    std::vector<int> kinds;
    for (const UnitModel& model : world->WorldModel.UnitModels) kinds.push_back(model.UnitId);
    for (int unitId : kinds) {
        world->WorldModel.IncreaseUnitUpgradeLevel(unitId, _upgradeType, 1);
        // Raised after the level has gone up, so listeners that look at the model find the new
        // level.
        WorldController::UnitUpgraded.Raise(unitId, _upgradeType);
    }
    // The price is taken once for the whole army, however many kinds were raised, and from the
    // gold held after the upgrade events have run.
    world->SetGold(world->Gold - _price);
}
