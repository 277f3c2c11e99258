/*
 * Builds the common popup frame under a root object and returns the panel, which callers use as
 * the parent for their own content.
 */
#include "shell/PopupLayout.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "shell/ShellTheme.h"

namespace PopupLayout {

GameObject* Frame(GameObject* root, const std::string& title, Vector2 size, Button** closeButton) {
    // The shadow is 16 larger than the panel each way and sits 10 lower: for 900 x 820 it is 916 x
    // 836, showing 8 at each side and 18 below.
    auto* shadow = ShellTheme::Panel(root, "Shadow", ShellTheme::Outline.WithAlpha(0.6f), 44.0f);
    ShellTheme::Place(shadow, RectTransform::Center, {size.x + 16, size.y + 16}, {0, -10});
    auto* panel = ShellTheme::Panel(root, "Panel", ShellTheme::PanelMid, 40.0f);
    ShellTheme::Place(panel, RectTransform::Center, size, {0, 0});
    auto* image = panel->GetComponent<Image>();
    image->OutlineColor = ShellTheme::Outline;
    image->OutlineWidth = 6.0f;

    auto* banner = ShellTheme::Panel(panel, "TitleBar", ShellTheme::GoldDark, 32.0f);
    ShellTheme::Place(banner, RectTransform::Top, {size.x * 0.7f, 120}, {0, 40});
    auto* label = ShellTheme::Label(banner, "Title", title, 64, ShellTheme::TextLight, true);
    label->GetComponent<RectTransform>()->SetStretch(10, 10, 6, 6);

    auto* close = ShellTheme::IconButton(panel, "CloseButton", IconKind::Close, ShellTheme::Red, 110);
    ShellTheme::Place(close, RectTransform::TopRight, {110, 110}, {30, 30});
    // The out pointer is optional. No click handler is attached here, so the caller must subscribe
    // its own.
    if (closeButton) *closeButton = close->GetComponent<Button>();
    return panel;
}

}  // namespace PopupLayout
