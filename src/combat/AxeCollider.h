#pragma once
// A blade: a trigger collider on a child of a Blade or axe character that relays its contacts,
// so the attack states can strike whatever it touches.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/physics/ContactListener.h"

class Collider2D;

class AxeCollider : public Component, public ContactListener {
public:
    Event<Collider2D*> OnAxeTriggerEnter;
    Event<Collider2D*> OnAxeTriggerExit;

    void OnTriggerEnter2D(Collider2D* other) override { OnAxeTriggerEnter.Raise(other); }
    void OnTriggerExit2D(Collider2D* other) override { OnAxeTriggerExit.Raise(other); }
};
