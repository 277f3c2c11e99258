#include "platform/input/Input.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace {
constexpr int KEY_COUNT = 512;
struct State {
    Vector2 Pointer;
    bool Held = false;
    bool Down = false;
    bool Up = false;
    float Scroll = 0.0f;
    std::bitset<KEY_COUNT> KeysHeld;
    std::bitset<KEY_COUNT> KeysDown;
    // Presses of each key this frame, repeats included: several quick Backspaces in one frame all count.
    std::array<std::uint8_t, KEY_COUNT> EditPresses{};
    std::string Typed;
    std::string Dropped;
    bool TextEntry = false;
};
// Keys a text field takes for itself while it has the keyboard.
bool IsTypingKey(Key key) {
    return (key >= Key::A && key <= Key::Z) || key == Key::Space;
}
State g;
int Index(Key key) {
    int k = static_cast<int>(key);
    return k >= 0 && k < KEY_COUNT ? k : 0;
}
}  // namespace

Vector2 Input::PointerPosition() {
    return g.Pointer;
}
bool Input::PointerHeld() {
    return g.Held;
}
bool Input::PointerDownThisFrame() {
    return g.Down;
}
bool Input::PointerUpThisFrame() {
    return g.Up;
}
float Input::ScrollDelta() {
    return g.Scroll;
}
bool Input::GetKeyDown(Key key) {
    if (g.TextEntry && IsTypingKey(key)) return false;
    return key != Key::None && g.KeysDown[static_cast<size_t>(Index(key))];
}
bool Input::GetKey(Key key) {
    if (g.TextEntry && IsTypingKey(key)) return false;
    return key != Key::None && g.KeysHeld[static_cast<size_t>(Index(key))];
}
bool Input::GetEditKeyDown(Key key) {
    return EditKeyPresses(key) > 0;
}
int Input::EditKeyPresses(Key key) {
    return key == Key::None ? 0 : g.EditPresses[static_cast<size_t>(Index(key))];
}
const std::string& Input::TypedText() {
    return g.Typed;
}
const std::string& Input::DroppedFile() {
    return g.Dropped;
}
bool Input::IsTextEntryActive() {
    return g.TextEntry;
}
void Input::SetTextEntryActive(bool active) {
    g.TextEntry = active;
}

void Input::InjectPointerDown(Vector2 position) {
    g.Pointer = position;
    g.Held = true;
    g.Down = true;
}
void Input::InjectPointerMove(Vector2 position) {
    g.Pointer = position;
}
void Input::InjectPointerUp(Vector2 position) {
    g.Pointer = position;
    g.Held = false;
    g.Up = true;
}
void Input::InjectScroll(float notches) {
    g.Scroll += notches;
}
void Input::InjectKeyDown(Key key) {
    auto i = static_cast<size_t>(Index(key));
    if (!g.KeysHeld[i]) g.KeysDown[i] = true;
    if (g.EditPresses[i] < 255) ++g.EditPresses[i];
    g.KeysHeld[i] = true;
}
void Input::InjectKeyRepeat(Key key) {
    auto i = static_cast<size_t>(Index(key));
    if (g.EditPresses[i] < 255) ++g.EditPresses[i];
}
void Input::InjectText(std::string_view utf8) {
    g.Typed += utf8;
}
void Input::InjectDroppedFile(std::string path) {
    g.Dropped = std::move(path);
}
void Input::InjectKeyUp(Key key) {
    g.KeysHeld[static_cast<size_t>(Index(key))] = false;
}

void Input::EndFrame() {
    g.Down = false;
    g.Up = false;
    g.Scroll = 0.0f;
    g.KeysDown.reset();
    g.EditPresses.fill(0);
    g.Typed.clear();
    g.Dropped.clear();
}

void Input::Reset() {
    g = State{};
}
