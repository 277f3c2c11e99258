#include "battle/CreativeUnitButtonUI.h"

#include "battle/CreativeController.h"
#include "battle/GameController.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UnitData.h"
#include "economy/UnitPortraits.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

CreativeUnitButtonUI* CreativeUnitButtonUI::Create(Transform* parent, const std::string& name,
                                                   const BattleContextPtr& context) {
    ::Button* button = UiFactory::CreateButton(name, parent, "", ButtonStyle::Blue, {230, 250});
    auto* ui = button->GetGameObject()->AddComponent<CreativeUnitButtonUI>(context);
    ui->Button = button;
    ui->RectTransform = UiFactory::RectOf(button);
    Transform* face = &UiFactory::ButtonFace(button)->GetTransform();
    ui->Image = UiFactory::CreateIcon("Image", face, IconKind::None, 110);
    ui->Image->GetRectTransform()->SetFixed(RectTransform::Top, {110, 110}, {0, -14});
    ui->TitleText =
        UiFactory::CreateLabel("TitleText", face, "", 34, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->TitleText->GetRectTransform()->SetFixed(RectTransform::Center, {220, 46}, {0, -28});
    ui->TitleText->BestFit = true;
    ui->CostText =
        UiFactory::CreateLabel("CostText", face, "", 40, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    ui->CostText->GetRectTransform()->SetFixed(RectTransform::Bottom, {220, 56}, {0, 12});
    ui->CostText->BestFit = true;
    button->OnClick.Subscribe([ui] { ui->OnButtonClicked(); }).Release();
    return ui;
}

void CreativeUnitButtonUI::Awake() {
    if (WorldController* world = _context->WorldController)
        _gold = world->GoldChanged.Subscribe([this](BigAmount gold) { OnGoldChanged(gold); });
}

void CreativeUnitButtonUI::OnDestroy() {
    _gold.Reset();
    _tween.Kill();
}

WorldController* CreativeUnitButtonUI::World() const {
    return _context->WorldController;
}

void CreativeUnitButtonUI::PlayClick() {
    if (auto* audio = AudioController::Shared()) audio->PlayAudio(audio->AudioButtonClick, 1.0f);
}

void CreativeUnitButtonUI::SetPrice(int index) {
    const CreativeController* creative = CreativeController::Active();
    const auto& costs = creative ? creative->Settings.ButtonCosts : std::vector<int>{};
    _price = index >= 0 && static_cast<size_t>(index) < costs.size()
                 ? BigAmount(costs[static_cast<size_t>(index)])
                 : BigAmount();
    // Food prices carry the currency icon instead of the dollar.
    const bool food =
        creative && (creative->IsCreativeFoodEnabled() || creative->IsCreativeFoodProgressEnabled());
    if (CostText) CostText->SetText((food ? "<sprite=0>" : "$") + Methods::Notate(_price, 2));
    const WorldController* world = World();
    _enabled = !world || world->Gold >= _price;
    if (CostText) CostText->SetColor(_enabled ? UiPalette::PRICE_AFFORDABLE : UiPalette::PRICE_UNAFFORDABLE);
    if (Button) Button->Interactable = _enabled;
}

void CreativeUnitButtonUI::SetData(int unitId, int index) {
    _unitId = unitId;
    const GameResources* resources = _context->GameResources;
    if (resources->HasUnitData(unitId) && TitleText) TitleText->SetText(resources->GetUnitData(unitId).Name);
    if (Image) Image->Icon = UnitIcon(unitId);
    SetPrice(index);
}

void CreativeUnitButtonUI::OnGoldChanged(const BigAmount& gold) {
    const bool enabled = gold >= _price;
    if (CostText) CostText->SetColor(enabled ? UiPalette::PRICE_AFFORDABLE : UiPalette::PRICE_UNAFFORDABLE);
    if (enabled != _enabled) {
        _tween.Kill();
        if (enabled) {
            // A short pulse says the button can be bought now.
            _tween = Tweens::Scale(GetTransform(), 1.1f, 0.1f).SetLoops(2, LoopType::Yoyo);
        } else {
            GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        }
    }
    _enabled = enabled;
    if (Button) Button->Interactable = enabled;
}

void CreativeUnitButtonUI::OnButtonClicked() {
    WorldController* world = World();
    if (!world || world->Gold < _price || _unitId < 0) return;
    PlayClick();
    ::WorldModel& run = world->WorldModel;
    if (!run.ContainsUnitId(_unitId)) run.AddUnitId(_unitId);
    run.IncreaseUnitUpgradeLevel(_unitId, ::UpgradeType::Unit, 1);
    world->SetGold(world->Gold - _price);
    if (SpawnController* spawner = _context->SpawnController) spawner->SpawnCharacter(true, _unitId, 1);
}
