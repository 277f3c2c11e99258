/*
 * Owns a scene's objects and walks their components. _objects holds the ownership, while _roots
 * and the component lists are plain pointers that must be cleared before an object is freed.
 * Entries that die are set to null in place, because a walk may be running, and are dropped later
 * by CommitDestroyed or StartPending. Both queued and immediate destruction end in DestroyNow.
 * Update and FixedUpdate pass over a component until StartPending has started it.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_set>

#include "platform/core/GameObject.h"

namespace {
// A parent is listed before its children, so teardown hooks run from the top down.
void CollectSubtree(GameObject* object, std::vector<GameObject*>& out) {
    out.push_back(object);
    for (auto* child : object->GetTransform().Children()) CollectSubtree(child->GetGameObject(), out);
}
}  // namespace

Scene::Scene(std::string name) : _name(std::move(name)) {}

Scene::~Scene() {
    DestroyAll();
}

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    out.reserve(_roots.size());
    for (auto* t : _roots) out.push_back(t->GetGameObject());
    return out;
}

GameObject* Scene::Find(const std::string& nameOrPath) const {
    // For "A/B/C" each root named A is asked for "B/C" in turn, until one has it.
    size_t slash = nameOrPath.find('/');
    if (slash != std::string::npos) {
        std::string first = nameOrPath.substr(0, slash);
        for (auto* t : _roots)
            if (t->GetGameObject()->Name == first)
                if (auto* found = t->Find(nameOrPath.substr(slash + 1))) return found->GetGameObject();
        return nullptr;
    }
    // Roots and children are pushed in reverse so the first one is popped first. The search thus
    // goes depth first in sibling order, and the first match wins.
    std::vector<Transform*> stack(_roots.rbegin(), _roots.rend());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (t->GetGameObject()->Name == nameOrPath) return t->GetGameObject();
        auto& ch = t->Children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
    }
    return nullptr;
}

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->_scene = this;
    _objects.push_back(std::move(object));
    return raw;
}

// Hands ownership to the caller without destroying the object; null when this scene does not own
// it.
std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it = std::find_if(_objects.begin(), _objects.end(), [&](auto& p) { return p.get() == object; });
    if (it == _objects.end()) return nullptr;
    auto owned = std::move(*it);
    _objects.erase(it);
    return owned;
}

void Scene::RegisterComponent(Component* component) {
    _components.push_back(component);
    // AddComponent settles both flags before this point; changing them later would not move the
    // component between lists.
    if (component->_wantsUpdate) _updaters.push_back(component);
    if (component->_wantsFixedUpdate) _fixedUpdaters.push_back(component);
    _pendingStart.push_back(component);
}

void Scene::AddRoot(Transform* t) {
    _roots.push_back(t);
}

void Scene::RemoveRoot(Transform* t) {
    _roots.erase(std::remove(_roots.begin(), _roots.end(), t), _roots.end());
}

// Leaves both root lists alone; the caller updates them around this call.
void Scene::MoveSubtreeTo(GameObject* object, Scene& target) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    std::unordered_set<Component*> moved;
    for (auto* o : subtree) {
        auto owned = Release(o);
        if (!owned) continue;
        target.Adopt(std::move(owned));
        // The object stays at the same address when its ownership moves, so o is still valid.
        for (auto& c : o->_components) {
            moved.insert(c.get());
            target._components.push_back(c.get());
            if (c->_wantsUpdate) target._updaters.push_back(c.get());
            if (c->_wantsFixedUpdate) target._fixedUpdaters.push_back(c.get());
            // Components that have started are left out, so Start does not run a second time.
            if (!c->_started) target._pendingStart.push_back(c.get());
        }
    }
    for (auto* list : {&_components, &_updaters, &_fixedUpdaters})
        for (auto& c : *list)
            if (c && moved.count(c)) c = nullptr;
    for (auto& c : _pendingStart)
        if (c && moved.count(c)) c = nullptr;
    _componentsDirty = true;
}

void Scene::QueueDestroy(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    // The whole subtree is flagged but only its top is queued, since DestroyNow takes the children
    // along.
    for (auto* o : subtree) o->_destroyPending = true;
    _pendingDestroy.push_back(object);
}

void Scene::DestroyNow(GameObject* object) {
    std::vector<GameObject*> subtree;
    CollectSubtree(object, subtree);
    for (auto* o : subtree) {
        o->_destroyPending = true;
        // Every OnDisable on an object runs before its first OnDestroy. Components that never had
        // OnEnable get no OnDisable.
        for (auto& c : o->_components) {
            if (c->_destroyed) continue;
            if (c->_enabledCalled) {
                c->_enabledCalled = false;
                c->OnDisable();
            }
        }
        for (auto& c : o->_components) {
            if (c->_destroyed) continue;
            // Set before OnDestroy, so a SetEnabled call made from that hook changes the field
            // without firing further hooks.
            c->_destroyed = true;
            c->CancelAllTimers();
            c->OnDestroy();
        }
    }
    object->GetTransform().MarkHierarchyChanged();
    object->GetTransform().DetachFromParent();
    // Only the components just destroyed above carry the flag while still listed (earlier ones were
    // unlisted when they went), so the flag alone tells which entries to drop.
    for (auto* o : subtree) o->_tearingDown = true;
    // This may run from inside Update or StartPending, whose loops go by index and skip nulls;
    // erasing here would shift entries they have not reached.
    for (auto* list : {&_components, &_updaters, &_fixedUpdaters, &_pendingStart})
        for (auto& c : *list)
            if (c && c->_destroyed) c = nullptr;
    // A child may have been queued before its parent, so entries for the whole subtree go. This
    // has to happen while the objects still exist, as it reads their flags.
    std::erase_if(_pendingDestroy, [](GameObject* o) { return o->_tearingDown; });
    _componentsDirty = true;
    // Children are owned by the scene list, not by their parent: release all of them.
    std::vector<std::unique_ptr<GameObject>> doomed;
    // Moved out first, so _objects no longer lists these objects when their destructors run.
    for (auto& p : _objects)
        if (p && p->_tearingDown) doomed.push_back(std::move(p));
    std::erase_if(_objects, [](auto& p) { return !p; });
    // Cleared across the whole subtree before anything is freed, so no transform keeps a pointer
    // to a child freed ahead of it.
    for (auto& d : doomed) d->_transform._children.clear();
    doomed.clear();
}

void Scene::StartPending() {
    // Entries are nulled, never erased, when their component dies during this loop.
    const size_t count = _pendingStart.size();
    // The count is fixed up front: components added by a Start call wait for the next frame.
    for (size_t i = 0; i < count; ++i) {
        Component* c = _pendingStart[i];
        if (!c || c->_destroyed || c->_started || !c->IsActiveAndEnabled()) continue;
        c->_started = true;
        c->Start();
    }
    // Those skipped for being disabled or inactive stay listed, and start in the first frame that
    // finds them active.
    std::erase_if(_pendingStart, [](Component* c) { return !c || c->_started || c->_destroyed; });
}

// Asked right before each call, so a component that an earlier one disabled or destroyed in the
// same walk is skipped.
bool Scene::Runs(const Component* c) {
    return c && c->_started && c->_enabled && !c->_destroyed && c->_gameObject->_activeInHierarchy;
}

void Scene::FixedUpdate() {
    // Components added during the walk wait for the next one, as their Start has not run yet.
    const size_t count = _fixedUpdaters.size();
    for (size_t i = 0; i < count && i < _fixedUpdaters.size(); ++i)
        if (Component* c = _fixedUpdaters[i]; Runs(c)) c->FixedUpdate();
}

void Scene::Update() {
    const size_t count = _updaters.size();
    // Stops at the old count if the list grows, and at the current size if it shrinks.
    for (size_t i = 0; i < count && i < _updaters.size(); ++i)
        if (Component* c = _updaters[i]; Runs(c)) c->Update();
}

void Scene::ApplyFocus(bool hasFocus) {
    const size_t count = _components.size();
    for (size_t i = 0; i < count && i < _components.size(); ++i) {
        Component* c = _components[i];
        // Unlike Update, this also reaches components that are disabled, inactive or not yet
        // started.
        if (c && !c->_destroyed) c->OnApplicationFocus(hasFocus);
    }
}

void Scene::CommitDestroyed() {
    // OnDestroy handlers may destroy more objects; keep going until none is left.
    while (!_pendingDestroy.empty()) {
        GameObject* next = _pendingDestroy.front();
        DestroyNow(next);
        // DestroyNow normally unlists next itself. The pointer is only compared here, not
        // followed, as its object may be gone.
        if (!_pendingDestroy.empty() && _pendingDestroy.front() == next)
            _pendingDestroy.erase(_pendingDestroy.begin());
    }
    // No walk of Engine::Frame is in progress at this point, so the nulls can be erased.
    // StartPending cleans its own list.
    if (_componentsDirty) {
        std::erase(_components, nullptr);
        std::erase(_updaters, nullptr);
        std::erase(_fixedUpdaters, nullptr);
        _componentsDirty = false;
    }
}

void Scene::DestroyAll() {
    while (!_roots.empty()) DestroyNow(_roots.back()->GetGameObject());
    // Objects detached from any root (should not happen) go too.
    while (!_objects.empty()) DestroyNow(_objects.back().get());
    _components.clear();
    _updaters.clear();
    _fixedUpdaters.clear();
    _pendingStart.clear();
    _pendingDestroy.clear();
}
