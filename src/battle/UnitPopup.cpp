#include "battle/UnitPopup.h"

#include "battle/GameController.h"
#include "battle/SpawnController.h"
#include "battle/WorldController.h"
#include "combat/Character.h"
#include "economy/EconomyController.h"
#include "economy/GameResources.h"
#include "economy/Methods.h"
#include "economy/UnitData.h"
#include "economy/UnitPortraits.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/text/Texts.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
BigAmount Value(const BattleContext& context, int unitId, UpgradeType type) {
    const EconomyController* economy = context.EconomyController;
    return economy ? economy->GetUpgradeValue(unitId, type) : BigAmount();
}
int DeadCount(const WorldController* world, int unitId) {
    const UnitModel* model = world ? world->GetWorldModel().GetUnitModel(unitId) : nullptr;
    return model ? model->DeadCount : 0;
}
}  // namespace

Prefab UnitPopup::Template(BattleContextPtr context) {
    return {"UnitPopup", [context](Transform* parent) {
                auto* object = GameObject::Create("UnitPopup", parent);
                object->AddComponent<UnitPopup>(context);
                return object;
            }};
}

void UnitPopup::Awake() {
    // The event is static and can outlive this popup, while the handler captures this, so the
    // subscription is held in _died and dropped in OnDestroy. A death may arrive before Init has
    // built the widgets; the null checks in Refresh cover that case.
    _died = Character::CharacterDied.Subscribe([this](Character*) { Refresh(); });
}

void UnitPopup::OnDestroy() {
    _died.Reset();
}

void UnitPopup::Init(Action onComplete, int unitId) {
    // Must be set before the plain Init runs: Build picks the portrait icon from UnitId and
    // Refresh looks up the figures by it.
    UnitId = unitId;
    Init(std::move(onComplete));
}

void UnitPopup::Init(Action onComplete) {
    _callback = std::move(onComplete);
    Build();
    Refresh();
}

void UnitPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "", {940, 1240}, &close);
    close->OnClick.Subscribe([this] { OnCloseButtonClicked(); }).Release();
    Transform* inside = &panel->GetTransform();
    for (Text* text : panel->GetComponentsInChildren<Text>())
        if (text->GetGameObject()->Name == "Title") TitleText = text;

    Image* frame = UiFactory::CreatePanel("PortraitFrame", inside, UiPalette::PANEL_INSET, 30.0f);
    frame->GetRectTransform()->SetFixed(RectTransform::TopLeft, {230, 230}, {50, -120});
    IconImage = UiFactory::CreateIcon("IconImage", &frame->GetTransform(), UnitIcon(UnitId), 190);
    IconImage->GetRectTransform()->SetStretch(20, 20, 20, 20);
    DescriptionText =
        UiFactory::CreateLabel("DescriptionText", inside, "", 38, UiPalette::TEXT_MUTED, TextAlignH::Left);
    DescriptionText->GetRectTransform()->SetHorizontalStretch(1.0f, 230, -120, 310, 50);
    DescriptionText->BestFit = true;
    DescriptionText->MinFontSize = 22;

    // Two columns of stats: a caption over each value.
    struct Stat {
        const char* Name;
        const char* CaptionKey;
        Text** Field;
    };
    const Stat stats[] = {
        {"DamageDealtText", "unit.damage_dealt", &DamageDealtText},
        {"DamagePercentageText", "unit.damage_share", &DamagePercentageText},
        {"CountText", "upgrade.units", &CountText},
        {"PowerText", "upgrade.power", &PowerText},
        {"HealthText", "upgrade.health", &HealthText},
        {"SpeedText", "upgrade.speed", &SpeedText},
    };
    for (int i = 0; i < 6; ++i) {
        const float x = (i % 2 == 0) ? -215.0f : 215.0f;
        const float y = 140.0f - static_cast<float>(i / 2) * 190.0f;
        Image* box =
            UiFactory::CreatePanel(std::string(stats[i].Name) + "Box", inside, UiPalette::PANEL_INSET, 24.0f);
        box->GetRectTransform()->SetFixed(RectTransform::Center, {400, 160}, {x, y});
        Text* caption =
            UiFactory::CreateLabel("Caption", &box->GetTransform(), Texts::Get(stats[i].CaptionKey), 30,
                                   UiPalette::TEXT_MUTED, TextAlignH::Center, true);
        caption->GetRectTransform()->SetHorizontalStretch(1.0f, 60, -10, 10, 10);
        UiFactory::FitLine(caption);
        Text* value = UiFactory::CreateLabel(stats[i].Name, &box->GetTransform(), "", 52,
                                             UiPalette::TEXT_WHITE, TextAlignH::Center, true);
        value->GetRectTransform()->SetHorizontalStretch(0.0f, 84, 10, 10, 10);
        UiFactory::FitLine(value);
        *stats[i].Field = value;
    }
    DamagePercentageText->SetColor(UiPalette::GOLD);

    DestroyButton = UiFactory::CreateButton("DestroyButton", inside, Texts::Get("unit.remove_one"),
                                            ButtonStyle::Red, {540, 140});
    UiFactory::RectOf(DestroyButton)->SetFixed(RectTransform::Bottom, {540, 140}, {0, 60});
    DestroyButton->OnClick.Subscribe([this] { OnDestroyBallClicked(); }).Release();
}

bool UnitPopup::CanDestroy() const {
    GameController* game = _context->GameController;
    WorldController* world = game ? game->WorldController : nullptr;
    if (!world) return false;
    if (!(Value(*_context, UnitId, UpgradeType::Unit) > BigAmount(DeadCount(world, UnitId)))) return false;
    // The army is on its last unit unless, walking the kinds in order, the spare units beyond the
    // first of each kind add up to more than one.
    int spare = 0;
    for (const UnitModel& model : world->GetWorldModel().UnitModels) {
        spare +=
            static_cast<int>(Value(*_context, model.UnitId, UpgradeType::Unit).ToDouble()) - model.DeadCount;
        if (spare > 1) return true;
    }
    return false;
}

void UnitPopup::Refresh() {
    GameController* game = _context->GameController;
    WorldController* world = game ? game->WorldController : nullptr;
    const GameResources* resources = _context->GameResources;
    if (resources->HasUnitData(UnitId)) {
        const UnitData& data = resources->GetUnitData(UnitId);
        if (TitleText) TitleText->SetText(data.Name);
        if (DescriptionText) DescriptionText->SetText(data.Description);
    }
    if (IconImage) IconImage->Icon = UnitIcon(UnitId);
    const BigAmount damage = world ? world->GetDamageOfUnit(UnitId) : BigAmount();
    if (DamageDealtText) DamageDealtText->SetText(Methods::Notate(damage, 2));
    BigAmount total;
    if (world)
        for (const auto& [id, amount] : world->GetWorldModel().DamageDictionary) total = total + amount;
    // Before any damage is dealt the share is 0 rather than a division by zero.
    const BigAmount share = total > BigAmount(0) ? damage / total * BigAmount(100) : BigAmount(0);
    // Shares and stats keep their two decimals below 1000 (%42.50, 1.10), as the upgrade buttons show them.
    if (DamagePercentageText) DamagePercentageText->SetText("%" + Methods::NotateFloat(share, 2));
    const int units = static_cast<int>(Value(*_context, UnitId, UpgradeType::Unit).ToDouble()) + 1;
    const int alive = units - DeadCount(world, UnitId);
    if (CountText) CountText->SetText(std::to_string(alive) + "/" + std::to_string(units));
    if (SpeedText)
        SpeedText->SetText(Methods::NotateFloat(Value(*_context, UnitId, UpgradeType::AttackSpeed), 2));
    if (PowerText) PowerText->SetText(Methods::NotateFloat(Value(*_context, UnitId, UpgradeType::Power), 2));
    if (HealthText)
        HealthText->SetText(Methods::NotateFloat(Value(*_context, UnitId, UpgradeType::Health), 2));
    if (DestroyButton) DestroyButton->Interactable = CanDestroy();
}

void UnitPopup::OnDestroyBallClicked() {
    GameController* game = _context->GameController;
    if (!game || !game->SpawnController || !CanDestroy()) return;
    game->SpawnController->DestroyCharacter(UnitId);
    Refresh();
}

void UnitPopup::OnCloseButtonClicked() {
    _context->PopupController->CloseActivePopup(true, _callback);
}
