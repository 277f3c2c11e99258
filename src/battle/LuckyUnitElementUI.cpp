#include "battle/LuckyUnitElementUI.h"

#include "economy/UnitPortraits.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

LuckyUnitElementUI* LuckyUnitElementUI::Create(Transform* parent, float size) {
    RectTransform* root = UiFactory::CreateRect("LuckyUnitElementUI", parent);
    root->SizeDelta = {size, size};
    Image* outline = UiFactory::CreatePanel("Outline", &root->GetTransform(), FLASH_COLOR, size * 0.2f);
    outline->GetRectTransform()->SetStretch();
    outline->ShadowColor = Color::Clear();
    Image* frame =
        UiFactory::CreatePanel("Frame", &root->GetTransform(), UiPalette::PANEL_LIGHT, size * 0.16f);
    frame->GetRectTransform()->SetStretch(10, 10, 10, 10);
    Image* portrait = UiFactory::CreateIcon("UnitImage", &frame->GetTransform(), IconKind::None, size * 0.7f);
    portrait->GetRectTransform()->SetStretch(14, 14, 14, 14);

    auto* element = root->GetGameObject()->AddComponent<LuckyUnitElementUI>();
    element->OutlineImage = outline;
    element->UnitImage = portrait;
    // The image pointers are assigned after AddComponent, so an Awake run during that call would
    // find no outline to darken; the alpha is cleared again here.
    element->SetOutlineAlpha(0.0f);
    return element;
}

void LuckyUnitElementUI::Awake() {
    SetOutlineAlpha(0.0f);
}

void LuckyUnitElementUI::SetUnit(int unitId) {
    UnitId = unitId;
    if (UnitImage) UnitImage->Icon = UnitIcon(unitId);
}

float LuckyUnitElementUI::OutlineAlpha() const {
    return OutlineImage ? OutlineImage->GetColor().a : 0.0f;
}

void LuckyUnitElementUI::SetOutlineAlpha(float alpha) {
    if (OutlineImage) OutlineImage->SetColor(FLASH_COLOR.WithAlpha(alpha));
}

void LuckyUnitElementUI::Select() {
    // Two tweens must not write the same alpha. The new one starts from the current opacity, so a
    // half-lit outline continues from there.
    OutlineTween.Kill(false);
    OutlineTween =
        Tweens::To([this] { return OutlineAlpha(); }, [this](float a) { SetOutlineAlpha(a); }, 1.0f, 0.25f)
            .SetTarget(*GetGameObject());
}
