#pragma once
// The kind of the current (or next) run and the session state machine's announcements, shared
// by every layer of the game. The gameplay scene's `GameController` publishes both under its own
// names (`GameController::GameType`, `GameController::StateChanged`).

#include "core/GameState.h"
#include "core/GameType.h"
#include "platform/core/Event.h"

struct GameSession {
    /// Written by the menu before it opens the gameplay scene; read by everything in the run.
    static inline GameType RunType = GameType::Default;
    /// Raised by every change of the session state.
    static inline Event<GameState> StateChanged;
};
