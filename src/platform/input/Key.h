#pragma once
// Keyboard keys the game listens to (letters for the development shortcuts, and a few more).

enum class Key {
    None = 0,
    A = 'a', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Escape = 256, Space, Return, Backspace, Left, Right, Up, Down,
};
