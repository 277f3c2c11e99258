/*
 * Maps game states and run types to their enumerator names as string literals, which callers need
 * not free.
 */
#include "core/GameState.h"
#include "core/GameType.h"

const char* GameStateName(GameState state) {
    // Without a default branch, compilers can warn about an enumerator left out here; a number
    // cast from outside the enum ends at "Unknown".
    switch (state) {
        case GameState::Loading:
            return "Loading";
        case GameState::Loaded:
            return "Loaded";
        case GameState::LevelDataLoaded:
            return "LevelDataLoaded";
        case GameState::Playing:
            return "Playing";
        case GameState::Paused:
            return "Paused";
        case GameState::EndGame:
            return "EndGame";
    }
    return "Unknown";
}

const char* GameTypeName(GameType type) {
    switch (type) {
        case GameType::Default:
            return "Default";
        case GameType::EventDungeon:
            return "EventDungeon";
        case GameType::EventBoss:
            return "EventBoss";
    }
    return "Unknown";
}
