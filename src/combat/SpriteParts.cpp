/*
 * Assembles drawable objects from parts: the overload taking a name makes the child first and
 * hands it to the overload that fills in a renderer on an existing object.
 */
#include "combat/SpriteParts.h"

#include "platform/core/GameObject.h"
#include "platform/render/SpriteRenderer.h"

namespace SpriteParts {

GameObject* Child(GameObject* parent, const char* name, Vector3 localPosition) {
    // The parent is dereferenced here, so it must not be null.
    auto* object = GameObject::Create(name, &parent->GetTransform());
    object->GetTransform().SetLocalPosition(localPosition);
    return object;
}

SpriteRenderer* Sprite(GameObject* object, SpriteShape shape, Vector2 size, Color fill, float outline) {
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->Shape = shape;
    sprite->Size = size;
    sprite->FillColor = fill;
    // At 0 or below, the renderer's own outline settings are left untouched.
    if (outline > 0.0f) {
        sprite->OutlineColor = OUTLINE;
        sprite->OutlineWidth = outline;
    }
    return sprite;
}

SpriteRenderer* Sprite(GameObject* parent, const char* name, Vector3 at, SpriteShape shape, Vector2 size,
                       Color fill, float outline) {
    return Sprite(Child(parent, name, at), shape, size, fill, outline);
}

}  // namespace SpriteParts
