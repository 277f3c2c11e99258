#pragma once
// Short-hands that build the common pieces of a screen in the game's look (panels, labels,
// buttons with a raised face, icons, scroll lists, price labels), so screens stay short.
// Every function returns the main component; its object is named as given.

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/IconKind.h"
#include "platform/ui/RichTextLayout.h"
#include "platform/ui/UiPalette.h"

class Button;
class Component;
class Canvas;
class EventSystem;
class GameObject;
class Image;
class RectTransform;
class ScrollRect;
class Text;
class TextInput;
class Transform;
class VerticalLayoutGroup;

enum class ButtonStyle { Gold, Green, Blue, Red, Grey };

class UiFactory {
public:
    /// Height of the darker edge under a button's face, in canvas units.
    static constexpr float BUTTON_EDGE = 10.0f;

    /// A root canvas with a full-window rect transform.
    static Canvas* CreateCanvas(const std::string& name, int sortOrder = 0, Transform* parent = nullptr);
    static EventSystem* CreateEventSystem(Transform* parent = nullptr);
    /// An empty element, centred, 100 x 100.
    static RectTransform* CreateRect(const std::string& name, Transform* parent);
    /// An element that fills its parent.
    static RectTransform* CreateStretch(const std::string& name, Transform* parent);

    /// A rounded panel with a thin outline and a soft drop shadow.
    static Image* CreatePanel(const std::string& name, Transform* parent, Color color = UiPalette::PANEL,
                              float radius = 28.0f);
    /// A plain filled rectangle.
    static Image* CreateImage(const std::string& name, Transform* parent, Color color);
    /// A full-screen dimming layer (a raycast target, so it catches taps).
    static Image* CreateDim(const std::string& name, Transform* parent, Color color = UiPalette::DIM);
    static Image* CreateIcon(const std::string& name, Transform* parent, IconKind icon, float size);

    /// A label; bold labels get a dark outline so they read over bright art.
    static Text* CreateLabel(const std::string& name, Transform* parent, const std::string& text,
                             float size = 40.0f, Color color = UiPalette::TEXT_WHITE,
                             TextAlignH align = TextAlignH::Center, bool bold = false);

    /// A button: the object carries the darker edge and the Button; its first child "Content"
    /// holds the face and the "Label" text (the part a press button moves).
    static Button* CreateButton(const std::string& name, Transform* parent, const std::string& label,
                                ButtonStyle style = ButtonStyle::Green, Vector2 size = {360.0f, 130.0f});
    /// A one-line text field of `size`: a dark rounded box (the part that takes taps) with its "Text"
    /// child, left-aligned, showing `placeholder` while empty.
    static TextInput* CreateTextInput(const std::string& name, Transform* parent,
                                      const std::string& placeholder, Vector2 size = {680.0f, 110.0f},
                                      float fontSize = 48.0f);
    /// A round button showing an icon on its face (settings, close).
    static Button* CreateIconButton(const std::string& name, Transform* parent, IconKind icon,
                                    ButtonStyle style = ButtonStyle::Grey, float diameter = 110.0f);
    /// The rect transform of the element `component` sits on.
    static RectTransform* RectOf(const Component* component);
    /// The face image of a button made by CreateButton.
    static Image* ButtonFace(const Button* button);
    static Text* ButtonLabel(const Button* button);

    /// A vertical list: the scroll view, a clipping "Viewport" and a "Content" that stacks its
    /// children at full width and grows with them.
    static ScrollRect* CreateScrollList(const std::string& name, Transform* parent, float spacing = 16.0f);
    static VerticalLayoutGroup* ListLayout(const ScrollRect* list);

    /// "<sprite=0>" + amount, white when affordable and red when not.
    static void SetPrice(Text* text, const std::string& amount, bool affordable);
    /// "MAXED" (or `label`, such as "MAX" on a narrow button) in the maxed gold.
    static void SetMaxed(Text* text, const char* label = nullptr);
    /// An amount or price label: one line that shrinks to fit its box, however long the amount gets.
    static void FitAmount(Text* text);
    /// A title or caption that stays on one line: it shrinks to its box rather than wrap, so a
    /// large text scale never splits a word or spills into the next label.
    static void FitLine(Text* text);

    static Color StyleColor(ButtonStyle style);
    static Color StyleEdgeColor(ButtonStyle style);
};
