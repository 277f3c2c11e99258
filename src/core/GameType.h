#pragma once
// The kind of run the gameplay scene plays; the values are fixed.

enum class GameType { Default = 0, EventDungeon = 1, EventBoss = 2 };

const char* GameTypeName(GameType type);
