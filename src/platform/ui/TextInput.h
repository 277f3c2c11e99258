#pragma once
// A one-line text field: a tap gives it the keyboard (the window starts the platform's text entry, so
// a phone shows its keyboard), typed and pasted text goes in at the caret through the field's filter
// and length limit, Backspace and Delete remove, Left, Right, Home and End move the caret, Return
// submits. A tap anywhere else, or the field going away, takes the keyboard back. Its Text shows the
// value (grouped when GroupSize is set), a blinking caret while focused, or the placeholder when empty.

#include <cstddef>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/math/Color.h"
#include "platform/ui/PointerHandler.h"

class Text;

class TextInput : public Component, public PointerHandler {
public:
    /// Characters (code points) the value may hold at most; 0: no limit.
    std::size_t CharacterLimit = 0;
    /// Turns a typed character into the one kept (upper case, say), or 0 to drop it. Unset: every
    /// printable character is kept as typed.
    std::function<char32_t(char32_t)> Filter;
    /// Shown every GroupSize characters (a code read in groups); 0: none. Never part of the value.
    std::size_t GroupSize = 0;
    std::string GroupSeparator = "-";
    /// Characters shown at most (0: all): a longer value shows "…" and the part around the caret, or its
    /// end while not focused (a path's file name).
    std::size_t VisibleCharacters = 0;
    std::string Placeholder;
    bool Interactable = true;
    /// Where the value is shown.
    Ref<Text> TextComponent;
    Color TextColor = Color::White();
    Color PlaceholderColor{1.0f, 1.0f, 1.0f, 0.45f};

    /// Raised after every change of the value, with the new value.
    Event<const std::string&> OnValueChanged;
    /// Raised by Return while focused.
    Event<const std::string&> OnSubmit;

    const std::string& Value() const { return _value; }
    /// Sets the value through the filter and the limit (raises OnValueChanged when it changes);
    /// the caret goes to the end.
    void SetValue(const std::string& utf8);
    /// Inserts at the caret as if typed (a paste); returns how many characters were kept.
    std::size_t Insert(const std::string& utf8);
    /// The caret, in characters from the start.
    std::size_t Caret() const { return _caret; }
    void SetCaret(std::size_t caret);
    std::size_t Length() const;

    bool IsFocused() const;
    void Focus();
    void Blur();
    /// The field that has the keyboard, or null.
    static TextInput* Focused();

    /// What the Text shows now (value grouped, caret while focused, or the placeholder).
    std::string DisplayText() const;

    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEventData& event) override;

private:
    void Edit();
    void Refresh();
    void Changed();

    std::string _value;
    std::size_t _caret = 0;
    double _focusTime = 0.0;
    std::string _shown;
};
