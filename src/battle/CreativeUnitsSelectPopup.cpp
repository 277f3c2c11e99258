#include "battle/CreativeUnitsSelectPopup.h"

#include <cmath>

#include "battle/CreativeController.h"
#include "battle/CreativeUnitSliderUI.h"
#include "battle/GameController.h"
#include "core/SceneLoadingController.h"
#include "core/SceneNames.h"
#include "economy/GameResources.h"
#include "economy/UnitData.h"
#include "economy/UnitPortraits.h"
#include "gameui/PWPopupController.h"
#include "gameui/PopupLayout.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "services/AudioController.h"

Prefab CreativeUnitsSelectPopup::Template(PWPopupController& popups, const GameResources& resources,
                                          SceneLoadingController& sceneLoading) {
    return {"CreativeUnitsSelectPopup", [&popups, &resources, &sceneLoading](Transform* parent) {
                auto* object = GameObject::Create("CreativeUnitsSelectPopup", parent);
                object->AddComponent<CreativeUnitsSelectPopup>(popups, resources, sceneLoading);
                return object;
            }};
}

void CreativeUnitsSelectPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    const float height = 520.0f + 140.0f * static_cast<float>(UnitDataList.size());
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "PICK YOUR ARMY", {960, height}, &close);
    close->OnClick.Subscribe([this] { _popups.CloseActivePopup(true, _callback); }).Release();
    Transform* inside = &panel->GetTransform();
    BudgetText =
        UiFactory::CreateLabel("BudgetText", inside, "", 64, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    BudgetText->GetRectTransform()->SetFixed(RectTransform::Top, {800, 90}, {0, -150});
    RectTransform* layout = UiFactory::CreateRect("Layout", inside);
    layout->SetStretch(40, 40, 250, 230);
    auto* group = layout->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    group->Spacing = 10;
    LayoutTransform = &layout->GetTransform();
    StartButton = UiFactory::CreateButton("StartButton", inside, "START", ButtonStyle::Green, {420, 150});
    UiFactory::RectOf(StartButton)->SetFixed(RectTransform::Bottom, {420, 150}, {0, 60});
    StartButton->OnClick.Subscribe([this] { OnStartButtonClicked(); }).Release();
}

void CreativeUnitsSelectPopup::Init(Action onComplete) {
    _callback = std::move(onComplete);
    const CreativeController* creative = CreativeController::Active();
    if (creative) {
        UnitDataList = creative->Settings.UnitDataList;
        Costs = creative->Settings.Costs;
        MaxValue = creative->Settings.MaxValue;
        Budget = creative->Settings.Budget;
    } else if (UnitDataList.empty()) {
        UnitDataList = {0, 1, 2, 3, 4};
    }
    Build();
    _remaining = Budget;
    UnitCounts.clear();
    for (int unitId : UnitDataList) UnitCounts[unitId] = 0;
    for (size_t i = 0; i < UnitDataList.size(); ++i) {
        const int unitId = UnitDataList[i];
        CreativeUnitSliderUI* row = CreativeUnitSliderUI::Create(LayoutTransform, static_cast<int>(i));
        if (row->Image) row->Image->Icon = UnitIcon(unitId);
        if (row->UnitText && _resources.HasUnitData(unitId))
            row->UnitText->SetText(_resources.GetUnitData(unitId).Name);
        row->CountText->SetText("0");
        row->Slider->MinValue = 0.0f;
        row->Slider->MaxValue = static_cast<float>(MaxValue);
        row->Slider->SetValueWithoutNotify(0.0f);
        row->UnitValueChanged.Subscribe([this](int index, float value) { OnUnitValueChanged(index, value); })
            .Release();
        Rows.push_back(row);
    }
    OnUnitValueChanged(-1, 0.0f);
    // A marketing set-up may open with its army already picked.
    if (creative)
        for (size_t i = 0; i < UnitDataList.size(); ++i)
            if (auto it = creative->Settings.Army.find(UnitDataList[i]); it != creative->Settings.Army.end())
                Rows[i]->Slider->SetValue(static_cast<float>(it->second));
}

void CreativeUnitsSelectPopup::OnUnitValueChanged(int index, float value) {
    if (index >= 0 && static_cast<size_t>(index) < Rows.size()) {
        // Only whole units count: a slider at 3.7 gives 3.
        const int count = static_cast<int>(std::trunc(value));
        Rows[static_cast<size_t>(index)]->CountText->SetText(std::to_string(count));
        UnitCounts[UnitDataList[static_cast<size_t>(index)]] = count;
    }
    // The total is rebuilt from all rows rather than adjusted by the change, so it cannot drift.
    // With a budget of 100, three units at 10 and two at 25 spend 80 and leave 20; a third unit at
    // 25 leaves -5 and turns START off.
    long long spent = 0;
    for (size_t row = 0; row < Rows.size(); ++row) {
        // A row beyond the end of Costs is free.
        const int cost = row < Costs.size() ? Costs[row] : 0;
        spent += static_cast<long long>(std::trunc(Rows[row]->Slider->Value() * static_cast<float>(cost)));
    }
    _remaining = static_cast<int>(static_cast<long long>(Budget) - spent);
    const bool holds = _remaining >= 0;
    BudgetText->SetText("$" + std::to_string(_remaining));
    BudgetText->SetColor(holds ? UiPalette::TEXT_WHITE : UiPalette::PRICE_UNAFFORDABLE);
    StartButton->Interactable = holds;
}

void CreativeUnitsSelectPopup::OnStartButtonClicked() {
    if (_isDone || _remaining < 0) return;
    _isDone = true;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    GameController::GameType = GameType::Default;
    _sceneLoading.OpenScene(SceneNames::Gameplay, SceneTransition::Black);
    _popups.CloseActivePopup(true, _callback);
}
