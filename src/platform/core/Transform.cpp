#include "platform/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
float SafeDiv(float a, float b) {
    // A zero scale cannot be undone, so that axis gives 0 instead of an infinity or NaN that would
    // spread into local values.
    return b == 0.0f ? 0.0f : a / b;
}
}  // namespace

namespace {
bool IsIdentity(const Quaternion& q) {
    // Testing w is unnecessary: in a unit quaternion with no x, y or z it is 1 or -1, and both
    // mean no rotation.
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f;
}
bool IsOne(const Vector3& s) {
    return s.x == 1.0f && s.y == 1.0f && s.z == 1.0f;
}

}  // namespace

Vector3 Transform::KeepPosition(std::uint64_t stamp) const {
    _position = ComposePosition();
    _positionStamp = stamp;
    return _position;
}

Quaternion Transform::KeepRotation(std::uint64_t stamp) const {
    _rotation = ComposeRotation();
    _rotationStamp = stamp;
    return _rotation;
}

Vector3 Transform::KeepLossyScale(std::uint64_t stamp) const {
    _lossyScale = ComposeLossyScale();
    _scaleStamp = stamp;
    return _lossyScale;
}

Vector3 Transform::ComposePosition() const {
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::ComposeRotation() const {
    Quaternion q = _localRotation;
    // Ancestors multiply from the left, nearest first, giving root * ... * parent * local.
    // Swapping the operands would turn the object about the wrong axes.
    for (const Transform* t = _parent; t; t = t->_parent)
        if (!IsIdentity(t->_localRotation)) q = t->_localRotation * q;
    return q;
}

void Transform::SetRotation(Quaternion world) {
    if (!_parent) {
        SetLocalRotation(world);
        return;
    }
    // The same world rotation under the same parent, unturned since, gives the same local rotation: the
    // one set then, when nothing has changed it since (a health bar kept upright every frame).
    const std::uint64_t parentStamp = _parent->PoseStamp();
    if (_turnParent == _parent && _turnParentStamp == parentStamp &&
        std::memcmp(&world, &_turnWorld, sizeof world) == 0 &&
        std::memcmp(&_localRotation, &_turnLocal, sizeof _turnLocal) == 0)
        return;
    const Quaternion local = (_parent->Rotation().Inverse() * world).Normalized();
    SetLocalRotation(local);
    _turnParent = _parent;
    _turnParentStamp = parentStamp;
    _turnWorld = world;
    _turnLocal = local;
}

Vector3 Transform::ComposeLossyScale() const {
    Vector3 scale = _localScale;
    for (const Transform* t = _parent; t; t = t->_parent)
        if (!IsOne(t->_localScale)) scale = Vector3::Scale(t->_localScale, scale);
    return scale;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    // One walk up the hierarchy, applying each level's scale, rotation and offset in turn; the
    // battle's objects sit under plain roots, so most levels skip the multiplications.
    Vector3 p = local;
    for (const Transform* t = this; t; t = t->_parent) {
        // With scale 2, no rotation and offset (10, 0, 0), the point (1, 0, 0) becomes (2, 0, 0),
        // then (12, 0, 0).
        if (!IsOne(t->_localScale)) p = Vector3::Scale(t->_localScale, p);
        if (!IsIdentity(t->_localRotation)) p = t->_localRotation * p;
        p += t->_localPosition;
    }
    return p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    // Undoes the steps in reverse: offset, rotation, then scale. With offset 10 and scale 2, a
    // world x of 12 gives (12 - 10) / 2 = 1.
    Vector3 v = Rotation().Inverse() * (world - Position());
    Vector3 s = LossyScale();
    return {SafeDiv(v.x, s.x), SafeDiv(v.y, s.y), SafeDiv(v.z, s.z)};
}

std::uint64_t Transform::NextStamp() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough because only the uniqueness of the number matters; it guards no
    // other data.
    return next.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t Transform::HierarchyStamp() const {
    const Transform* top = this;
    while (top->_parent) top = top->_parent;
    return top->_hierarchyStamp;
}

void Transform::MarkHierarchyChanged() {
    Transform* top = this;
    while (top->_parent) top = top->_parent;
    top->_hierarchyStamp = NextStamp();
}

// Leaves the transform in neither a children list nor the roots, so a caller that keeps it must
// link it again. Only losing a parent needs a new pose stamp, as a root's world pose is already
// its local one.
void Transform::DetachFromParent() {
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
        _parent = nullptr;
        PoseChanged();
    } else if (_owner->_scene) {
        _owner->_scene->RemoveRoot(this);
    }
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    assert(parent != this && (!parent || !parent->IsChildOf(this)) &&
           "a transform cannot become its own child");
    if (parent == this || (parent && parent->IsChildOf(this))) return;
    // Read these before detaching: afterwards the getters would follow the new chain and the old
    // world pose would be lost.
    const Vector3 pos = Position();
    const Quaternion rot = Rotation();
    const Vector3 scale = LossyScale();
    // This stamps the hierarchy being left, while its top root can still be reached; the second
    // call below stamps the one joined.
    MarkHierarchyChanged();
    DetachFromParent();
    Scene* targetScene = parent ? parent->_owner->_scene : _owner->_scene;
    if (targetScene && targetScene != _owner->_scene) _owner->_scene->MoveSubtreeTo(_owner, *targetScene);
    _parent = parent;
    // No local value has changed here, but the ancestors have, so cached world values must expire.
    PoseChanged();
    if (parent)
        parent->_children.push_back(this);
    else if (_owner->_scene)
        _owner->_scene->AddRoot(this);
    MarkHierarchyChanged();

    if (worldPositionStays) {
        SetPosition(pos);
        SetRotation(rot);
        Vector3 ps = parent ? parent->LossyScale() : Vector3::One();
        // A world scale of 6 under a parent of scale 2 becomes a local scale of 3.
        SetLocalScale({SafeDiv(scale.x, ps.x), SafeDiv(scale.y, ps.y), SafeDiv(scale.z, ps.z)});
    }
    _owner->RefreshActiveInHierarchy();
}

int Transform::SiblingIndex() const {
    if (_parent) {
        auto& s = _parent->_children;
        return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
    }
    if (!_owner->_scene) return 0;
    auto& roots = _owner->_scene->_roots;
    return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void Transform::SetSiblingIndex(int index) {
    std::vector<Transform*>* list =
        _parent ? &_parent->_children : (_owner->_scene ? &_owner->_scene->_roots : nullptr);
    if (!list) return;
    // Taking the transform out first makes the index its final place. From A, B, C, moving A to 1
    // gives B, A, C, while 5 is clamped to 2 and gives B, C, A.
    list->erase(std::remove(list->begin(), list->end(), this), list->end());
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
    MarkHierarchyChanged();
}

void Transform::SetAsLastSibling() {
    // Larger than any real child count, so the clamp turns it into the end of the list.
    SetSiblingIndex(1 << 30);
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        Transform* next = nullptr;
        // The first child with a matching name is followed with no backtracking: for "arm/hand", a
        // second "arm" is not tried when the first has no "hand".
        for (auto* c : current->_children)
            if (c->_owner->Name == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        if (slash == std::string::npos) return next;
        current = next;
        start = slash + 1;
    }
    return nullptr;
}

// A transform counts as its own child here, and a null ancestor gives false.
bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}
