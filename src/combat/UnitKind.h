#pragma once
// One kind of fighter as its templates are built: how it is drawn, what its template carries
// besides the parts every unit shares (its character component, sensors, blades, bursts), its
// body's physics and the behaviour table its driver runs. Each kind is one line of the table in
// UnitKinds.cpp; each template name of the catalogue is one line there too.

#include <vector>

#include "platform/math/Color.h"

class Character;
class GameObject;
class SpriteRenderer;
struct StateTable;
struct UnitData;

/// A template's colours: pale for enemies, whose side tint decides their colour.
struct UnitLook {
    Color Body;
    Color Trim;
};

using SpriteList = std::vector<SpriteRenderer*>;

struct UnitKind {
    const char* Name = "";
    /// Draws the body and the kind's details under `visual` (radius `r`), adding the sprites the
    /// side tints to `sprites`.
    void (*Draw)(GameObject* visual, const UnitLook& look, float r, SpriteList& sprites) = nullptr;
    /// Adds the kind's character component and its own parts to the template's `root`.
    Character* (*Assemble)(GameObject* root, GameObject* visual, const UnitData& data, float r,
                           const SpriteList& sprites) = nullptr;
    /// The driver's behaviour table; null for a kind that does not move or fight (bricks, chests).
    const StateTable* States = nullptr;
    /// No rigid body at all (bricks and chests stand where they are built).
    bool IsStatic = false;
    /// Mass in kilograms (0: from the collider's density) and linear drag of the body.
    float Mass = 0.0f;
    float LinearDrag = 1.0f;
};

/// A catalogue template name and how it is built: its kind, colours and animator.
struct UnitTemplate {
    const char* Prefab = "";
    const UnitKind* Kind = nullptr;
    UnitLook Look;
    const char* Animator = "";
    const char* FallbackAnimator = "GenericMelee";
};
