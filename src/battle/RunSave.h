#pragma once
// The run state's place in the key-value store: reading it back with its hash and refusing a
// run that cannot be played, writing it with its hash, and clearing it. Plain functions over the
// store, so tools and tests can read a stored run without a scene.

#include <optional>
#include <string>

#include "battle/WorldModel.h"

class GameResources;
class KeyValueStore;

namespace RunSave {
inline constexpr const char* WORLD_KEY = "world";
inline constexpr const char* WORLD_HASH_KEY = "world_hash";
/// No run buys this many of one upgrade: prices grow by half again with every level.
inline constexpr int MAX_UPGRADE_LEVEL = 100000;

/// A stored run as read back: the model when it can be played, and whether its hash matched
/// (a legacy store keeps its army and level, not its gold and health).
struct Loaded {
    std::optional<WorldModel> Model;
    bool IsVerified = false;
};

/// Reads the stored run; a tampered or unplayable one falls back to the previous generation, and
/// with none usable gives no model (one line on stderr).
Loaded Load(KeyValueStore& store, int maxUnitCount, const GameResources* resources);
/// Why a stored run cannot be played (unknown kind, impossible counts...), or "" when it can.
std::string Validate(const WorldModel& model, int maxUnitCount, const GameResources& resources);
/// Writes the run with its hash (not yet flushed); false when the persistence settings are missing.
bool Write(KeyValueStore& store, const WorldModel& model);
/// Removes the run, its hash and its previous generation, without flushing (the caller commits
/// them with what goes with them).
void Delete(KeyValueStore& store);
/// Removes the run and its hash and flushes; false when the flush failed (it is retried later).
bool Clear(KeyValueStore& store);
}  // namespace RunSave
