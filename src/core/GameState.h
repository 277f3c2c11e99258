#pragma once
// The battle's states, announced with GameController::StateChanged; the values are fixed.

enum class GameState { Loading = 0, Loaded = 1, LevelDataLoaded = 2, Playing = 3, Paused = 4, EndGame = 5 };

const char* GameStateName(GameState state);
