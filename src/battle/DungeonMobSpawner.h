#pragma once
// Spawns the dungeon event's enemies on a circle around the army.

#include "platform/core/Component.h"

class DungeonMobSpawner : public Component {};
