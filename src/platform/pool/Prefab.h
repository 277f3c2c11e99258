#pragma once
// An object template: a name and a builder that makes a fresh copy under a parent. Prefabs stand
// in for the editor's ready-made objects; pools and levels instantiate them by name.

#include <functional>
#include <string>

class GameObject;
class Transform;

struct Prefab {
    std::string Name;
    std::function<GameObject*(Transform* parent)> Build;

    GameObject* Instantiate(Transform* parent = nullptr) const { return Build ? Build(parent) : nullptr; }
    explicit operator bool() const { return static_cast<bool>(Build); }
};
