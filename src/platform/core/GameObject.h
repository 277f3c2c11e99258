#pragma once
// A named object in a scene: a transform in the hierarchy, an active flag, a physics layer and
// the components it owns. Objects are made with `Create`, which places them in the active scene
// (or under a parent); `Destroy` takes effect at the end of the frame, children included.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

class Scene;

namespace ComponentWalks {
/// Takes only Component's own (empty) per-frame members: `&T::Update` converts to it exactly when no
/// class from T down to Component declares an Update. Any doubt (an overload, a private override)
/// fails to convert and keeps the component in the walk.
void TakesBaseMember(void (Component::*)());
template <class T>
concept KeepsBaseUpdate = requires {
    TakesBaseMember(&T::Update);
};
template <class T>
concept KeepsBaseFixedUpdate = requires {
    TakesBaseMember(&T::FixedUpdate);
};
}  // namespace ComponentWalks

namespace ComponentClasses {
/// Hands out the next class number (thread-safe).
int Next();
/// A small number for each component class, given the first time it is asked for; typed lookups
/// compare and index by it instead of comparing type names.
template <class T>
int IndexOf() {
    static const int index = Next();
    return index;
}
}  // namespace ComponentClasses

class GameObject : public Object {
public:
    /// Makes a new active object under `parent`, or at the root of the active scene.
    static GameObject* Create(const std::string& name, Transform* parent = nullptr);
    /// Destroys the object and its children at the end of the frame.
    static void Destroy(GameObject* object);
    /// Destroys at once (OnDestroy runs now); for scene teardown and tests.
    static void DestroyImmediate(GameObject* object);
    /// Keeps a root object (and its children) alive across scene loads.
    static void DontDestroyOnLoad(GameObject* object);

    ~GameObject() override;

    std::string Name;
    int Layer = 0;

    Transform& GetTransform() { return _transform; }
    const Transform& GetTransform() const { return _transform; }
    Scene* GetScene() const { return _scene; }

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);
    /// True from the Destroy call until the object is gone.
    bool IsDestroyPending() const { return _destroyPending; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        // A class that declares Update (or FixedUpdate), itself or through a base below Component,
        // joins that walk; the others are never visited by it.
        static_cast<Component*>(c.get())->_classIndex = ComponentClasses::IndexOf<T>();
        c->_wantsUpdate = !ComponentWalks::KeepsBaseUpdate<T>;
        c->_wantsFixedUpdate = !ComponentWalks::KeepsBaseFixedUpdate<T>;
        AttachComponent(std::move(c));
        return raw;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : _components)
            if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : _components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    /// First component of type T on this object or below it, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto* child : _transform.Children())
            if (auto* t = child->GetGameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    /// `c` as a T, or null: what dynamic_cast gives, through the per-class table GetComponent uses.
    template <class T>
    static T* ComponentAs(Component* c) {
        return c ? As<T>(c) : nullptr;
    }

private:
    /// `c` as a T, or null. A final T can only be the component's own type, which AddComponent
    /// recorded: a class-number comparison instead of a dynamic_cast walking the class tree.
    /// Any other T: whether a class is a T, and where its T part sits, is the same for every object of
    /// that class, so the dynamic_cast is made once per class and remembered.
    template <class T>
    static T* As(Component* c) {
        const int index = c->_classIndex;
        if (index < 0) return dynamic_cast<T*>(c);
        if constexpr (std::is_final_v<T>) {
            return index == ComponentClasses::IndexOf<T>() ? static_cast<T*>(c) : nullptr;
        } else {
            constexpr std::ptrdiff_t NOT_A_T = PTRDIFF_MIN;
            constexpr std::ptrdiff_t UNKNOWN = PTRDIFF_MAX;
            thread_local std::vector<std::ptrdiff_t> offsets;  // by class number
            const auto slot = static_cast<size_t>(index);
            if (slot >= offsets.size()) offsets.resize(slot + 1, UNKNOWN);
            std::ptrdiff_t offset = offsets[slot];
            if (offset == UNKNOWN) {
                T* t = dynamic_cast<T*>(c);
                offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : NOT_A_T;
                offsets[slot] = offset;
            }
            if (offset == NOT_A_T) return nullptr;
            return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
        }
    }

    friend class Scene;
    friend class Transform;
    GameObject(std::string name, Scene* scene);
    void AttachComponent(std::unique_ptr<Component> component);
    /// Recomputes the cached hierarchy activity from the parent's, telling components that
    /// become active or inactive, and does the same below when it changed.
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto& c : _components)
            if (auto* t = As<T>(c.get())) out.push_back(t);
        for (auto* child : _transform.Children())
            child->GetGameObject()->CollectInChildren<T>(out, includeInactive);
    }

    Transform _transform{this};
    Scene* _scene = nullptr;
    bool _activeSelf = true;
    bool _activeInHierarchy = true;
    bool _destroyPending = false;
    bool _tearingDown = false;  // inside the scene's DestroyNow, until the object is freed
    std::vector<std::unique_ptr<Component>> _components;
};
