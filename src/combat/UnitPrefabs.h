#pragma once
// The object templates of every unit kind of the catalogue, by the catalogue's prefab name:
// character component of the right kind, rigid body and colliders, animator, and procedural
// visuals (body, weapon, outline, side ring, health bar).

#include <string>

struct Prefab;
struct UnitData;
class GameResources;

class UnitPrefabs {
public:
    /// The template called `prefabName` (a UnitData::Prefab value); null when unknown.
    static const Prefab* Find(const std::string& prefabName);
    /// Builds the templates of every unit of `resources`; Find uses the registry's catalogue
    /// on first use when this was not called.
    static void Build(const GameResources& resources);
    /// Forgets the templates (tests, catalogue reload).
    static void Clear();
};
