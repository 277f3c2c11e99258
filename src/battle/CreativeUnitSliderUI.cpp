#include "battle/CreativeUnitSliderUI.h"

#include "economy/CurrencyIcons.h"
#include "platform/core/GameObject.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

Slider* CreativeUnitSliderUI::MakeSlider(Transform* parent, const std::string& name, float width) {
    ::Image* track = UiFactory::CreatePanel(name, parent, UiPalette::PANEL_INSET, 20.0f);
    track->GetRectTransform()->SizeDelta = {width, 44};
    ::Image* fill = UiFactory::CreatePanel("Fill", &track->GetTransform(), UiPalette::GOLD, 20.0f);
    fill->GetRectTransform()->SetStretch();
    fill->RaycastTarget = false;
    ::Image* handle =
        UiFactory::CreateIcon("Handle", &track->GetTransform(), CurrencyIcon(Currency::Gold), 70);
    handle->RaycastTarget = false;
    auto* slider = track->GetGameObject()->AddComponent<::Slider>();
    slider->FillRect = fill->GetRectTransform();
    slider->HandleRect = handle->GetRectTransform();
    return slider;
}

CreativeUnitSliderUI* CreativeUnitSliderUI::Create(Transform* parent, int index) {
    RectTransform* row = UiFactory::CreateRect("CreativeUnitSliderUI" + std::to_string(index), parent);
    row->SizeDelta = {860, 130};
    auto* ui = row->GetGameObject()->AddComponent<CreativeUnitSliderUI>();
    ui->_index = index;
    Transform* inside = &row->GetTransform();
    ui->Image = UiFactory::CreateIcon("Image", inside, IconKind::None, 110);
    ui->Image->GetRectTransform()->SetFixed(RectTransform::Left, {110, 110}, {10, 0});
    ui->UnitText =
        UiFactory::CreateLabel("UnitText", inside, "", 40, UiPalette::TEXT_WHITE, TextAlignH::Left, true);
    ui->UnitText->GetRectTransform()->SetFixed(RectTransform::TopLeft, {300, 50}, {140, -4});
    ui->CountText =
        UiFactory::CreateLabel("CountText", inside, "0", 52, UiPalette::GOLD, TextAlignH::Right, true);
    ui->CountText->GetRectTransform()->SetFixed(RectTransform::Right, {110, 80}, {-10, 0});
    ui->Slider = MakeSlider(inside, "Slider", 560);
    ui->Slider->GetGameObject()->GetComponent<RectTransform>()->SetFixed(RectTransform::BottomLeft, {560, 44},
                                                                         {140, 14});
    ui->Slider->OnValueChanged.Subscribe([ui](float value) { ui->UnitValueChanged.Raise(ui->_index, value); })
        .Release();
    return ui;
}
