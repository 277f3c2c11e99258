#pragma once
// Implemented by components that want to hear about the contacts of the colliders on their own
// object. The world calls these after its step, never during it, so a handler may create, move,
// deactivate or destroy bodies. `other` is valid for the duration of the call only.

class Collider2D;

class ContactListener {
public:
    virtual ~ContactListener() = default;

    /// A trigger collider of this object started to overlap `other` (or the reverse).
    virtual void OnTriggerEnter2D(Collider2D* /*other*/) {}
    /// The overlap ended, or one of the two was disabled or deactivated.
    virtual void OnTriggerExit2D(Collider2D* /*other*/) {}
    /// Two solid colliders started to touch.
    virtual void OnCollisionEnter2D(Collider2D* /*other*/) {}
    /// Two solid colliders stopped touching.
    virtual void OnCollisionExit2D(Collider2D* /*other*/) {}
};
