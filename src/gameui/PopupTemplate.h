#pragma once
// The template most popup kinds register: an object named after the kind carrying one `P`,
// which builds its own layout when it is shown.

#include "platform/core/GameObject.h"
#include "platform/pool/Prefab.h"

template <class P>
Prefab PopupTemplate(const char* name) {
    return {name, [name](Transform* parent) {
                auto* object = GameObject::Create(name, parent);
                object->AddComponent<P>();
                return object;
            }};
}
