/*
 * Builds the shared widgets as small object trees. Element makes the bare object with a rect
 * transform, Panel, Label and Icon add one graphic to it, and the two button builders stack these
 * into a base, a face and a caption or icon. The caller positions the returned root, usually with
 * Place.
 */
#include "shell/ShellTheme.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ShellTheme {

namespace {
GameObject* Element(GameObject* parent, const std::string& name) {
    auto* object = GameObject::Create(name, parent ? &parent->GetTransform() : nullptr);
    // Added here because the builders and Place fetch this component without a null test.
    object->AddComponent<RectTransform>();
    return object;
}
}  // namespace

GameObject* Panel(GameObject* parent, const std::string& name, Color color, float cornerRadius) {
    auto* object = Element(parent, name);
    auto* image = object->AddComponent<Image>();
    image->SetColor(color);
    // A radius of zero leaves the image's default shape untouched.
    if (cornerRadius > 0.0f) {
        image->Shape = ImageShape::Rounded;
        image->CornerRadius = cornerRadius;
    }
    return object;
}

GameObject* Label(GameObject* parent, const std::string& name, const std::string& text, float size, Color color,
                  bool bold) {
    auto* object = Element(parent, name);
    auto* label = object->AddComponent<Text>();
    label->FontSize = size;
    label->Bold = bold;
    label->SetColor(color);
    // Text takes no raycasts, so a press on a caption reaches the button under it.
    label->RaycastTarget = false;
    label->SetText(text);
    if (bold) {
        label->OutlineColor = Outline;
        label->OutlineWidth = 3.0f;
    }
    return object;
}

GameObject* Icon(GameObject* parent, const std::string& name, IconKind icon, Color color, Vector2 size) {
    auto* object = Element(parent, name);
    auto* image = object->AddComponent<Image>();
    image->Icon = icon;
    image->SetColor(color);
    image->RaycastTarget = false;
    object->GetComponent<RectTransform>()->SizeDelta = size;
    return object;
}

GameObject* TextButton(GameObject* parent, const std::string& name, const std::string& caption, Color face,
                       Vector2 size, float fontSize) {
    // The base is the face colour moved 45% towards black, so a channel of 200 becomes 110.
    auto* object = Panel(parent, name, Color::Lerp(face, Color::Black(), 0.45f), 30.0f);
    object->GetComponent<RectTransform>()->SizeDelta = size;
    // The Button sits on the returned root, where callers look for it.
    object->AddComponent<Button>();
    auto* content = Panel(object, "Content", face, 30.0f);
    content->GetComponent<Image>()->RaycastTarget = false;
    // The inset of 10 on one edge leaves a strip of the darker base visible.
    content->GetComponent<RectTransform>()->SetStretch(0, 0, 0, 10);
    auto* label = Label(content, "Label", caption, fontSize, TextLight, true);
    label->GetComponent<RectTransform>()->SetStretch(16, 16, 4, 4);
    return object;
}

GameObject* IconButton(GameObject* parent, const std::string& name, IconKind icon, Color face, float diameter) {
    auto* object = Element(parent, name);
    auto* base = object->AddComponent<Image>();
    base->Shape = ImageShape::Circle;
    base->SetColor(Color::Lerp(face, Color::Black(), 0.45f));
    object->GetComponent<RectTransform>()->SizeDelta = {diameter, diameter};
    object->AddComponent<Button>();
    auto* content = Element(object, "Content");
    // The visible strip scales with the button: a diameter of 100 gives an inset of 6.
    content->GetComponent<RectTransform>()->SetStretch(0, 0, 0, diameter * 0.06f);
    auto* faceImage = content->AddComponent<Image>();
    faceImage->Shape = ImageShape::Circle;
    faceImage->SetColor(face);
    // The face and the icon ignore raycasts, leaving the base on the root as the press target.
    faceImage->RaycastTarget = false;
    auto* glyph = Icon(content, "Icon", icon, TextLight, {diameter * 0.55f, diameter * 0.55f});
    // Icon sets just the size, so this centres it in the face.
    glyph->GetComponent<RectTransform>()->SetFixed(RectTransform::Center, {diameter * 0.55f, diameter * 0.55f});
    return object;
}

void Place(GameObject* object, Vector2 anchor, Vector2 size, Vector2 position) {
    object->GetComponent<RectTransform>()->SetFixed(anchor, size, position);
}

}  // namespace ShellTheme
