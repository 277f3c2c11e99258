#include "platform/input/Input.h"

#include <bitset>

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
};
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
    return key != Key::None && g.KeysDown[static_cast<size_t>(Index(key))];
}
bool Input::GetKey(Key key) {
    return key != Key::None && g.KeysHeld[static_cast<size_t>(Index(key))];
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
    g.KeysHeld[i] = true;
}
void Input::InjectKeyUp(Key key) {
    g.KeysHeld[static_cast<size_t>(Index(key))] = false;
}

void Input::EndFrame() {
    g.Down = false;
    g.Up = false;
    g.Scroll = 0.0f;
    g.KeysDown.reset();
}

void Input::Reset() {
    g = State{};
}
