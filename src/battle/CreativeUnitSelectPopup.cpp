#include "battle/CreativeUnitSelectPopup.h"

#include <algorithm>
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
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "services/AudioController.h"

Prefab CreativeUnitSelectPopup::Template(PWPopupController& popups, const GameResources& resources,
                                         SceneLoadingController& sceneLoading) {
    return {"CreativeUnitSelectPopup", [&popups, &resources, &sceneLoading](Transform* parent) {
                auto* object = GameObject::Create("CreativeUnitSelectPopup", parent);
                object->AddComponent<CreativeUnitSelectPopup>(popups, resources, sceneLoading);
                return object;
            }};
}

void CreativeUnitSelectPopup::Build() {
    EnsureRoot();
    Button* close = nullptr;
    GameObject* panel = PopupLayout::Frame(GetGameObject(), "PICK A UNIT", {900, 900}, &close);
    close->OnClick.Subscribe([this] { _popups.CloseActivePopup(true, _callback); }).Release();
    Transform* inside = &panel->GetTransform();
    UnitImage = UiFactory::CreateIcon("UnitImage", inside, IconKind::None, 260);
    UnitImage->GetRectTransform()->SetFixed(RectTransform::Center, {260, 260}, {0, 150});
    UnitText =
        UiFactory::CreateLabel("UnitText", inside, "", 64, UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    UnitText->GetRectTransform()->SetFixed(RectTransform::Center, {700, 90}, {0, -40});
    Slider = CreativeUnitSliderUI::MakeSlider(inside, "Slider", 700);
    Slider->GetGameObject()->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {700, 44},
                                                                     {0, -150});
    Slider->WholeNumbers = false;
    Slider->OnValueChanged.Subscribe([this](float value) { OnSliderValueChanged(value); }).Release();
    Button* start = UiFactory::CreateButton("StartButton", inside, "START", ButtonStyle::Green, {420, 150});
    UiFactory::RectOf(start)->SetFixed(RectTransform::Bottom, {420, 150}, {0, 60});
    start->OnClick.Subscribe([this] { OnStartButtonClicked(); }).Release();
}

void CreativeUnitSelectPopup::Init(Action onComplete) {
    _callback = std::move(onComplete);
    const CreativeController* creative = CreativeController::Active();
    UnitDataList = creative ? creative->Settings.UnitDataList : std::vector<int>{0, 1, 2, 3, 4};
    Build();
    Slider->MinValue = 0.0f;
    // The maximum is the last index, so five kinds give 4. Lifting the size to at least 1 keeps an
    // empty list from wrapping the unsigned subtraction; it gives 0 instead.
    Slider->MaxValue = static_cast<float>(std::max<size_t>(UnitDataList.size(), 1) - 1);
    ShowEntry(0);
    // A marketing set-up may start on a chosen kind.
    const int preset = creative ? creative->Settings.UnitId : -1;
    const auto at = std::find(UnitDataList.begin(), UnitDataList.end(), preset);
    // ShowEntry(0) has already shown the first entry, so only a later match needs SetValue, whose
    // change handler shows the new one. A preset missing from the list leaves the slider at 0.
    if (at != UnitDataList.end() && at != UnitDataList.begin())
        Slider->SetValue(static_cast<float>(at - UnitDataList.begin()));
    else
        Slider->SetValueWithoutNotify(0.0f);
}

void CreativeUnitSelectPopup::ShowEntry(int index) {
    if (UnitDataList.empty()) return;
    index = std::clamp(index, 0, static_cast<int>(UnitDataList.size()) - 1);
    UnitId = UnitDataList[static_cast<size_t>(index)];
    if (UnitText && _resources.HasUnitData(UnitId)) UnitText->SetText(_resources.GetUnitData(UnitId).Name);
    if (UnitImage) UnitImage->Icon = UnitIcon(UnitId);
}

void CreativeUnitSelectPopup::OnSliderValueChanged(float value) {
    Log::Info("CreativeUnitSelectPopup slider " + std::to_string(value));
    // Truncation keeps an entry on show until the slider reaches the next whole number: 2.9 still
    // shows entry 2.
    ShowEntry(static_cast<int>(std::trunc(value)));
}

void CreativeUnitSelectPopup::OnStartButtonClicked() {
    if (_isDone) return;
    _isDone = true;
    if (auto* audio = AudioController::Shared()) audio->PlayAudioClick();
    GameController::GameType = GameType::Default;
    _sceneLoading.OpenScene(SceneNames::Gameplay, SceneTransition::Black);
    _popups.CloseActivePopup(true, _callback);
}
