#include "platform/ui/TextInput.h"

#include <cmath>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/time/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace {

Ref<TextInput> g_focused;

// Code points of UTF-8 text; a malformed byte is skipped, so pasted garbage never breaks the value.
std::vector<char32_t> Decode(const std::string& s) {
    std::vector<char32_t> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        char32_t c = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto n = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((n & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            c = (c << 6) | (n & 0x3F);
        }
        if (!ok) {
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

std::string Encode(const std::vector<char32_t>& cps, std::size_t from = 0,
                   std::size_t to = std::string::npos) {
    std::string out;
    to = std::min(to, cps.size());
    for (std::size_t i = from; i < to; ++i) {
        const char32_t c = cps[i];
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

bool IsPrintable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0) && c <= 0x10FFFF &&
           !(c >= 0xD800 && c <= 0xDFFF);
}

// Typed text is shown as it stands, never read as markup: a zero-width space after '<' and '\\' keeps
// the rich text from taking "<b>" or "\\n" as a tag or a line break.
std::string Literal(const std::string& s) {
    std::string out;
    for (char c : s) {
        out += c;
        if (c == '<' || c == '\\') out += "\u200B";
    }
    return out;
}

bool IsInside(const GameObject* object, const GameObject* root) {
    for (const Transform* t = object ? &object->GetTransform() : nullptr; t; t = t->Parent()) {
        if (t->GetGameObject() == root) return true;
    }
    return false;
}

}  // namespace

std::size_t TextInput::Length() const {
    return Decode(_value).size();
}

void TextInput::SetValue(const std::string& utf8) {
    const std::string before = _value;
    _value.clear();
    _caret = 0;
    Insert(utf8);
    _caret = Length();
    if (_value == before) Refresh();
}

std::size_t TextInput::Insert(const std::string& utf8) {
    std::vector<char32_t> value = Decode(_value);
    std::size_t caret = std::min(_caret, value.size());
    std::size_t kept = 0;
    for (char32_t c : Decode(utf8)) {
        if (!IsPrintable(c)) continue;
        if (Filter) c = Filter(c);
        if (c == 0 || !IsPrintable(c)) continue;
        if (CharacterLimit > 0 && value.size() >= CharacterLimit) break;
        value.insert(value.begin() + static_cast<std::ptrdiff_t>(caret), c);
        ++caret;
        ++kept;
    }
    _caret = caret;
    if (kept > 0) {
        _value = Encode(value);
        Changed();
    } else {
        Refresh();
    }
    return kept;
}

void TextInput::SetCaret(std::size_t caret) {
    _caret = std::min(caret, Length());
    _focusTime = Time::TimeSinceStart();
    Refresh();
}

bool TextInput::IsFocused() const {
    return g_focused.Get() == this;
}

TextInput* TextInput::Focused() {
    return g_focused.Get();
}

void TextInput::Focus() {
    if (!Interactable || !GetGameObject() || !GetGameObject()->ActiveInHierarchy()) return;
    g_focused = this;
    Input::SetTextEntryActive(true);
    _caret = Length();
    _focusTime = Time::TimeSinceStart();
    Refresh();
}

void TextInput::Blur() {
    if (!IsFocused()) return;
    g_focused = nullptr;
    Input::SetTextEntryActive(false);
    Refresh();
}

void TextInput::OnDisable() {
    Blur();
}

void TextInput::OnDestroy() {
    Blur();
}

void TextInput::OnPointerClick(const PointerEventData&) {
    if (!Interactable || !CanvasGroup::InteractableOf(GetGameObject())) return;
    if (!IsFocused()) Focus();
}

void TextInput::Update() {
    if (IsFocused()) {
        // A tap outside the field takes the keyboard back (a tap on it keeps it).
        if (Input::PointerDownThisFrame()) {
            UiRaycastHit hit;
            const bool onField = EventSystem::Raycast(Input::PointerPosition(), hit) && hit.HitGraphic &&
                                 IsInside(hit.HitGraphic->GetGameObject(), GetGameObject());
            if (!onField) {
                Blur();
                return;
            }
        }
        Edit();
    }
    Refresh();
}

void TextInput::Edit() {
    if (!Input::TypedText().empty()) Insert(Input::TypedText());
    std::vector<char32_t> value = Decode(_value);
    std::size_t caret = std::min(_caret, value.size());
    bool changed = false;
    for (int n = Input::EditKeyPresses(Key::Backspace); n > 0 && caret > 0; --n) {
        value.erase(value.begin() + static_cast<std::ptrdiff_t>(caret - 1));
        --caret;
        changed = true;
    }
    for (int n = Input::EditKeyPresses(Key::Delete); n > 0 && caret < value.size(); --n) {
        value.erase(value.begin() + static_cast<std::ptrdiff_t>(caret));
        changed = true;
    }
    const std::size_t before = caret;
    for (int n = Input::EditKeyPresses(Key::Left); n > 0 && caret > 0; --n) --caret;
    for (int n = Input::EditKeyPresses(Key::Right); n > 0 && caret < value.size(); --n) ++caret;
    if (Input::GetEditKeyDown(Key::Home)) caret = 0;
    if (Input::GetEditKeyDown(Key::End)) caret = value.size();
    if (caret != before || changed) _focusTime = Time::TimeSinceStart();
    _caret = caret;
    if (changed) {
        _value = Encode(value);
        Changed();
    }
    if (Input::GetEditKeyDown(Key::Return)) OnSubmit.Raise(_value);
}

void TextInput::Changed() {
    _focusTime = Time::TimeSinceStart();
    Refresh();
    OnValueChanged.Raise(_value);
}

std::string TextInput::DisplayText() const {
    const bool focused = IsFocused();
    if (_value.empty() && !focused) return Placeholder;
    const std::vector<char32_t> value = Decode(_value);
    // The caret shows for the first half of every second, and at once after each edit.
    const bool caretOn = focused && std::fmod(Time::TimeSinceStart() - _focusTime, 1.0) < 0.5;
    std::size_t from = 0;
    std::size_t to = value.size();
    if (VisibleCharacters > 0 && value.size() > VisibleCharacters) {
        to = focused ? std::max(std::min(_caret, value.size()), VisibleCharacters) : value.size();
        from = to - VisibleCharacters;
    }
    std::string out = from > 0 ? "\u2026" : "";
    for (std::size_t i = from; i <= to; ++i) {
        if (i == _caret && focused) out += caretOn ? "|" : " ";
        if (i == to) break;
        if (GroupSize > 0 && i > 0 && i % GroupSize == 0) out += GroupSeparator;
        out += Encode(value, i, i + 1);
    }
    if (to < value.size()) out += "\u2026";
    return out;
}

void TextInput::Refresh() {
    Text* text = TextComponent.Get();
    if (!text) return;
    const std::string shown = DisplayText();
    if (shown == _shown && !text->GetText().empty()) return;
    _shown = shown;
    text->SetText(Literal(shown));
    text->SetColor(_value.empty() && !IsFocused() ? PlaceholderColor : TextColor);
}
