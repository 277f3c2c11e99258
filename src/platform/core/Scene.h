#pragma once
// One loaded scene: it owns its game objects and runs their components' lifecycle in creation
// order. Objects added during a frame start on the next frame; destroyed ones go at the end of
// the frame, so the lists are never changed while they are being walked.

#include <memory>
#include <string>
#include <vector>

class Component;
class GameObject;
class Transform;

class Scene {
public:
    explicit Scene(std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return _name; }
    /// Root objects in hierarchy order.
    std::vector<GameObject*> RootObjects() const;
    /// The first object with this name (or '/'-separated path from a root), searched depth first.
    GameObject* Find(const std::string& nameOrPath) const;
    size_t ObjectCount() const { return _objects.size(); }

    // Driven by the engine.
    void StartPending();
    void FixedUpdate();
    void Update();
    void ApplyFocus(bool hasFocus);
    void CommitDestroyed();
    /// Destroys every object now (scene unload).
    void DestroyAll();

private:
    friend class GameObject;
    friend class Transform;
    GameObject* Adopt(std::unique_ptr<GameObject> object);
    std::unique_ptr<GameObject> Release(GameObject* object);
    void RegisterComponent(Component* component);
    void QueueDestroy(GameObject* object);
    void DestroyNow(GameObject* object);
    void AddRoot(Transform* t);
    void RemoveRoot(Transform* t);
    void MoveSubtreeTo(GameObject* object, Scene& target);
    /// The per-frame walk's check: a started, enabled, live component on an active object.
    static bool Runs(const Component* c);

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Transform*> _roots;
    std::vector<Component*> _components;  // creation order; null where destroyed until compacted
    // The components that declare Update / FixedUpdate, in creation order like `_components`.
    std::vector<Component*> _updaters;
    std::vector<Component*> _fixedUpdaters;
    std::vector<Component*> _pendingStart;
    std::vector<GameObject*> _pendingDestroy;
    bool _componentsDirty = false;
};
