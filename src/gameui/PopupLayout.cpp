#include "gameui/PopupLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace PopupLayout {

GameObject* Frame(GameObject* root, const std::string& title, Vector2 size, Button** closeButton) {
    Image* panel = UiFactory::CreatePanel("Panel", &root->GetTransform(), UiPalette::PANEL, 40.0f);
    panel->GetRectTransform()->SetFixed(RectTransform::Center, size);
    Transform* inside = &panel->GetTransform();

    Image* banner = UiFactory::CreatePanel("TitleBar", inside, UiPalette::GOLD_DARK, 32.0f);
    // Wide and tall enough for a long title at the largest text scale, clear of the close button.
    banner->GetRectTransform()->SetFixed(RectTransform::Top, {size.x * 0.8f, 130}, {0, 45});
    Text* label = UiFactory::CreateLabel("Title", &banner->GetTransform(), title, 46, UiPalette::TEXT_WHITE,
                                         TextAlignH::Center, true);
    label->GetRectTransform()->SetStretch(12, 12, 6, 6);
    UiFactory::FitLine(label);

    Button* close =
        UiFactory::CreateIconButton("CloseButton", inside, IconKind::Close, ButtonStyle::Red, 110);
    UiFactory::RectOf(close)->SetFixed(RectTransform::TopRight, {110, 110}, {30, 30});
    if (closeButton) *closeButton = close;
    return panel->GetGameObject();
}

}  // namespace PopupLayout
