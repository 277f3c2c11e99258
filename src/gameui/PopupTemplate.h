#pragma once
// The template most popup kinds register: an object named after the kind carrying one `P`,
// which builds its own layout when it is shown. `collaborators` are handed to each copy's
// constructor: one given by reference is kept by reference and must outlive the template (the
// app-wide controllers, a scene's context); one given by value is copied.

#include <tuple>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/pool/Prefab.h"

template <class P, class... Collaborators>
Prefab PopupTemplate(const char* name, Collaborators&&... collaborators) {
    return {name, [name, held = std::tuple<Collaborators...>(std::forward<Collaborators>(collaborators)...)](
                      Transform* parent) {
                auto* object = GameObject::Create(name, parent);
                std::apply([object](auto&... c) { object->AddComponent<P>(c...); }, held);
                return object;
            }};
}
