#include "platform/ui/UiFactory.h"
#include "platform/text/Texts.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/VerticalLayoutGroup.h"

Canvas* UiFactory::CreateCanvas(const std::string& name, int sortOrder, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<RectTransform>()->SetStretch();
    auto* canvas = go->AddComponent<Canvas>();
    canvas->SortOrder = sortOrder;
    return canvas;
}

EventSystem* UiFactory::CreateEventSystem(Transform* parent) {
    return GameObject::Create("EventSystem", parent)->AddComponent<EventSystem>();
}

RectTransform* UiFactory::CreateRect(const std::string& name, Transform* parent) {
    return GameObject::Create(name, parent)->AddComponent<RectTransform>();
}

RectTransform* UiFactory::CreateStretch(const std::string& name, Transform* parent) {
    RectTransform* rt = CreateRect(name, parent);
    rt->SetStretch();
    return rt;
}

Image* UiFactory::CreatePanel(const std::string& name, Transform* parent, Color color, float radius) {
    RectTransform* rt = CreateRect(name, parent);
    auto* image = rt->GetGameObject()->AddComponent<Image>();
    image->Shape = ImageShape::Rounded;
    image->CornerRadius = radius;
    image->SetColor(color);
    image->OutlineColor = UiPalette::PANEL_OUTLINE;
    image->OutlineWidth = 3.0f;
    image->ShadowColor = UiPalette::SHADOW;
    image->ShadowOffset = {0.0f, -8.0f};
    return image;
}

Image* UiFactory::CreateImage(const std::string& name, Transform* parent, Color color) {
    auto* image = CreateRect(name, parent)->GetGameObject()->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Image* UiFactory::CreateDim(const std::string& name, Transform* parent, Color color) {
    RectTransform* rt = CreateStretch(name, parent);
    auto* image = rt->GetGameObject()->AddComponent<Image>();
    image->SetColor(color);
    return image;
}

Image* UiFactory::CreateIcon(const std::string& name, Transform* parent, IconKind icon, float size) {
    RectTransform* rt = CreateRect(name, parent);
    rt->SizeDelta = {size, size};
    auto* image = rt->GetGameObject()->AddComponent<Image>();
    image->Icon = icon;
    // Icons do not take the pointer, so a tap on one reaches whatever lies beneath, such as the
    // button it decorates.
    image->RaycastTarget = false;
    return image;
}

Text* UiFactory::CreateLabel(const std::string& name, Transform* parent, const std::string& text, float size,
                             Color color, TextAlignH align, bool bold) {
    RectTransform* rt = CreateRect(name, parent);
    rt->SizeDelta = {600.0f, size * 1.6f};
    auto* label = rt->GetGameObject()->AddComponent<Text>();
    label->SetText(text);
    label->FontSize = size;
    label->SetColor(color);
    label->AlignH = align;
    label->Bold = bold;
    if (bold) {
        label->OutlineColor = UiPalette::TEXT_OUTLINE;
        label->OutlineWidth = std::max(1.5f, size * 0.06f);
        label->ShadowColor = Color{0, 0, 0, 0.45f};
        label->ShadowOffset = {0.0f, -std::max(2.0f, size * 0.07f)};
    }
    return label;
}

Color UiFactory::StyleColor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Gold:
            return UiPalette::GOLD;
        case ButtonStyle::Green:
            return UiPalette::BUTTON_GREEN;
        case ButtonStyle::Blue:
            return UiPalette::BUTTON_BLUE;
        case ButtonStyle::Red:
            return UiPalette::BUTTON_RED;
        case ButtonStyle::Grey:
            return UiPalette::BUTTON_GREY;
    }
    return UiPalette::BUTTON_GREEN;
}

Color UiFactory::StyleEdgeColor(ButtonStyle style) {
    switch (style) {
        case ButtonStyle::Gold:
            return UiPalette::GOLD_DARK;
        case ButtonStyle::Green:
            return UiPalette::BUTTON_GREEN_DARK;
        case ButtonStyle::Blue:
            return UiPalette::BUTTON_BLUE_DARK;
        case ButtonStyle::Red:
            return UiPalette::BUTTON_RED_DARK;
        case ButtonStyle::Grey:
            return UiPalette::BUTTON_GREY_DARK;
    }
    return UiPalette::BUTTON_GREEN_DARK;
}

Button* UiFactory::CreateButton(const std::string& name, Transform* parent, const std::string& label,
                                ButtonStyle style, Vector2 size) {
    RectTransform* rt = CreateRect(name, parent);
    rt->SizeDelta = size;
    GameObject* go = rt->GetGameObject();
    const float radius = std::min(34.0f, size.y * 0.3f);
    auto* edge = go->AddComponent<Image>();
    edge->Shape = ImageShape::Rounded;
    edge->CornerRadius = radius;
    edge->SetColor(StyleEdgeColor(style));
    edge->ShadowColor = UiPalette::SHADOW;
    edge->ShadowOffset = {0.0f, -6.0f};

    // The face hangs from the top so its resting position is 0, the place a press button
    // returns it to; the darker edge shows below it.
    RectTransform* content = CreateStretch("Content", &go->GetTransform());
    content->Pivot = {0.5f, 1.0f};
    content->SizeDelta = {0.0f, -BUTTON_EDGE};
    content->AnchoredPosition = {0.0f, 0.0f};
    auto* face = content->GetGameObject()->AddComponent<Image>();
    face->Shape = ImageShape::Rounded;
    face->CornerRadius = radius;
    face->SetColor(StyleColor(style));
    face->RaycastTarget = false;

    // A soft highlight across the top half of the face.
    RectTransform* shine = CreateRect("Shine", &content->GetTransform());
    shine->AnchorMin = {0, 0.62f};
    shine->AnchorMax = {1, 1};
    shine->SizeDelta = {-radius * 0.9f, -12.0f};
    shine->AnchoredPosition = {0, -6.0f};
    auto* shineImage = shine->GetGameObject()->AddComponent<Image>();
    shineImage->Shape = ImageShape::Rounded;
    shineImage->CornerRadius = radius * 0.5f;
    shineImage->SetColor(Color{1, 1, 1, 0.13f});
    shineImage->RaycastTarget = false;

    Text* text = CreateLabel("Label", &content->GetTransform(), label, std::min(56.0f, size.y * 0.42f),
                             UiPalette::TEXT_WHITE, TextAlignH::Center, true);
    text->GetRectTransform()->SetStretch(16, 16, 4, 4);
    text->BestFit = true;
    text->Wrap = false;

    auto* button = go->AddComponent<Button>();
    button->TargetGraphic = face;
    return button;
}

TextInput* UiFactory::CreateTextInput(const std::string& name, Transform* parent,
                                      const std::string& placeholder, Vector2 size, float fontSize) {
    Image* box = CreatePanel(name, parent, Color{0.08f, 0.09f, 0.14f, 1.0f}, 18.0f);
    box->GetRectTransform()->SizeDelta = size;
    Text* text = CreateLabel("Text", &box->GetGameObject()->GetTransform(), placeholder, fontSize,
                             UiPalette::TEXT_WHITE, TextAlignH::Left);
    text->GetRectTransform()->SetStretch(24, 24, 6, 6);
    text->Wrap = false;
    text->BestFit = true;
    text->RaycastTarget = false;
    auto* input = box->GetGameObject()->AddComponent<TextInput>();
    input->TextComponent = text;
    input->Placeholder = placeholder;
    input->SetValue("");
    return input;
}

Button* UiFactory::CreateIconButton(const std::string& name, Transform* parent, IconKind icon,
                                    ButtonStyle style, float diameter) {
    Button* button = CreateButton(name, parent, "", style, {diameter, diameter});
    auto* edge = button->GetGameObject()->GetComponent<Image>();
    edge->Shape = ImageShape::Circle;
    Image* face = ButtonFace(button);
    face->Shape = ImageShape::Circle;
    if (auto* shine = face->GetTransform().Find("Shine")) shine->GetGameObject()->SetActive(false);
    Image* glyph = CreateIcon("Icon", &face->GetTransform(), icon, diameter * 0.56f);
    glyph->SetColor(UiPalette::TEXT_WHITE);
    return button;
}

RectTransform* UiFactory::RectOf(const Component* component) {
    return component ? component->GetGameObject()->GetComponent<RectTransform>() : nullptr;
}

// Depends on the child layout CreateButton sets up. A null button, or one built otherwise without
// a "Content" child, gives null, so callers with foreign buttons must check.
Image* UiFactory::ButtonFace(const Button* button) {
    if (!button) return nullptr;
    Transform* content = button->GetGameObject()->GetTransform().Find("Content");
    return content ? content->GetGameObject()->GetComponent<Image>() : nullptr;
}

Text* UiFactory::ButtonLabel(const Button* button) {
    if (!button) return nullptr;
    Transform* label = button->GetGameObject()->GetTransform().Find("Content/Label");
    return label ? label->GetGameObject()->GetComponent<Text>() : nullptr;
}

ScrollRect* UiFactory::CreateScrollList(const std::string& name, Transform* parent, float spacing) {
    RectTransform* rt = CreateRect(name, parent);
    GameObject* go = rt->GetGameObject();
    // A clear background so drags that start between rows still reach the list.
    go->AddComponent<Image>()->SetColor(Color::Clear());
    auto* scroll = go->AddComponent<ScrollRect>();

    RectTransform* viewport = CreateStretch("Viewport", &go->GetTransform());
    viewport->GetGameObject()->AddComponent<RectMask>();
    RectTransform* content = CreateRect("Content", &viewport->GetTransform());
    // Pinned to the viewport's top edge and as wide as the viewport, with the pivot at the top, so
    // added rows extend the content downwards and the first row keeps its place.
    content->AnchorMin = {0, 1};
    content->AnchorMax = {1, 1};
    content->Pivot = {0.5f, 1};
    content->SizeDelta = {0, 0};
    content->AnchoredPosition = {0, 0};
    auto* layout = content->GetGameObject()->AddComponent<VerticalLayoutGroup>();
    layout->Spacing = spacing;
    layout->ChildControlWidth = true;
    layout->ChildForceExpandWidth = true;
    // The height starts at 0 and comes from the rows. Three rows of 100 with a spacing of 16 need
    // 8 + 300 + 32 + 8 = 348 units.
    layout->FitHeightToContent = true;
    layout->Padding = {8, 8, 8, 8};

    // ListLayout reaches the layout group through this reference, not by name.
    scroll->Content = content;
    scroll->Viewport = viewport;
    return scroll;
}

VerticalLayoutGroup* UiFactory::ListLayout(const ScrollRect* list) {
    RectTransform* content = list ? list->Content.Get() : nullptr;
    return content ? content->GetGameObject()->GetComponent<VerticalLayoutGroup>() : nullptr;
}

void UiFactory::SetPrice(Text* text, const std::string& amount, bool affordable) {
    if (!text) return;
    FitAmount(text);
    text->SetText("<sprite=0>" + amount);
    text->SetColor(affordable ? UiPalette::PRICE_AFFORDABLE : UiPalette::PRICE_UNAFFORDABLE);
}

void UiFactory::FitAmount(Text* text) {
    if (!text) return;
    FitLine(text);
    text->MinFontSize = std::min(text->MinFontSize, 10.0f);
}

void UiFactory::FitLine(Text* text) {
    if (!text) return;
    text->BestFit = true;
    text->Wrap = false;
}

void UiFactory::SetMaxed(Text* text, const char* label) {
    if (!text) return;
    text->SetText(label ? std::string(label) : Texts::Get("price.maxed"));
    text->SetColor(UiPalette::PRICE_MAXED);
}
