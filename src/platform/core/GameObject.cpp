/*
 * Creates objects, links them into the transform tree and keeps each one's cached activity in step
 * with its ancestors. The scene owns the objects: Create hands a new one over to it, and both
 * destroy calls forward to it. A change of activity travels down from the object that changed and
 * stops where the cached value stays the same.
 */
#include "platform/core/GameObject.h"

#include <atomic>
#include <cassert>

#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"

int ComponentClasses::Next() {
    // Numbers start at 0, so the -1 a component begins with means no class was recorded.
    static std::atomic<int> next{0};
    return next.fetch_add(1, std::memory_order_relaxed);
}

GameObject::GameObject(std::string name, Scene* scene) : Name(std::move(name)), _scene(scene) {}

GameObject::~GameObject() {
    // Clears the token before the members are destroyed, so handles already read null while the
    // components go.
    Invalidate();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    // A child joins its parent's scene, which need not be the active one.
    Scene* scene = parent ? parent->GetGameObject()->_scene : SceneManager::ActiveScene();
    if (!scene) scene = &SceneManager::PersistentScene();
    auto* object = scene->Adopt(std::unique_ptr<GameObject>(new GameObject(name, scene)));
    if (parent) {
        object->_transform._parent = parent;
        object->_transform.PoseChanged();
        parent->_children.push_back(&object->_transform);
        parent->MarkHierarchyChanged();
        // Copied without calling hooks, as the object has no components yet.
        object->_activeInHierarchy = parent->GetGameObject()->_activeInHierarchy;
    } else {
        scene->AddRoot(&object->_transform);
    }
    return object;
}

void GameObject::Destroy(GameObject* object) {
    if (!object || object->_destroyPending || !object->_scene) return;
    object->_scene->QueueDestroy(object);
}

void GameObject::DestroyImmediate(GameObject* object) {
    if (!object || !object->_scene) return;
    object->_scene->DestroyNow(object);
}

void GameObject::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    Transform* root = &object->_transform;
    while (root->Parent()) root = root->Parent();
    GameObject* top = root->GetGameObject();
    Scene& persistent = SceneManager::PersistentScene();
    if (top->_scene == &persistent) return;
    // Must come before the move, which changes top's _scene to the persistent one.
    top->_scene->RemoveRoot(root);
    top->_scene->MoveSubtreeTo(top, persistent);
    persistent.AddRoot(root);
}

void GameObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = _transform.Parent();
    const bool now = _activeSelf && (!parent || parent->GetGameObject()->_activeInHierarchy);
    if (now == _activeInHierarchy) return;
    // Stored before the recursion below, because the children read this cached value.
    _activeInHierarchy = now;
    if (!_destroyPending) {
        // Goes by index because a hook may add a component and reallocate the vector.
        for (size_t i = 0; i < _components.size(); ++i) {
            Component* c = _components[i].get();
            if (c->_destroyed || !c->_enabled) continue;
            if (now && !c->_enabledCalled) {
                c->_enabledCalled = true;
                c->OnEnable();
            } else if (!now && c->_enabledCalled) {
                c->_enabledCalled = false;
                c->OnDisable();
            }
        }
    }
    // A copy, so a hook that changes the child list does not disturb the loop.
    auto children = _transform.Children();
    for (auto* child : children) child->GetGameObject()->RefreshActiveInHierarchy();
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->_gameObject = this;
    _components.push_back(std::move(component));
    _transform.MarkHierarchyChanged();
    if (_scene) _scene->RegisterComponent(c);
    c->Awake();
    // Checked after Awake, which may have disabled the component or already caused OnEnable by
    // toggling it.
    if (!c->_destroyed && c->_enabled && ActiveInHierarchy() && !c->_enabledCalled) {
        c->_enabledCalled = true;
        c->OnEnable();
    }
}
