#pragma once
// Position, rotation and scale of a game object relative to its parent, and its place in the
// hierarchy (parent and ordered children). World values are composed through the parents.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : _owner(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* GetGameObject() const { return _owner; }

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position) {
        if (std::memcmp(&position, &_localPosition, sizeof position) == 0) return;
        _localPosition = position;
        PoseChanged();
    }
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation) {
        if (std::memcmp(&rotation, &_localRotation, sizeof rotation) == 0) return;
        _localRotation = rotation;
        PoseChanged();
    }
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) {
        if (std::memcmp(&scale, &_localScale, sizeof scale) == 0) return;
        _localScale = scale;
        PoseChanged();
    }

    /// Changes whenever the world pose of this transform may have changed: a local value of it or
    /// of an ancestor set to different bits, or it or an ancestor moved to another parent. Stamps
    /// are never reused, so a value derived from the world pose stays right while the stamp holds.
    std::uint64_t PoseStamp() const {
        // Every change takes a stamp above all earlier ones, so the largest stamp up the chain
        // moves on any change to the chain, including a level leaving it.
        std::uint64_t stamp = _localStamp;
        for (const Transform* t = _parent; t; t = t->_parent)
            stamp = t->_localStamp > stamp ? t->_localStamp : stamp;
        return stamp;
    }

    // World values are kept from the last time they were asked for while the pose stamp holds;
    // a fresh one is composed by the same float operations in the same order.
    Vector3 Position() const {
        if (!_parent) return _localPosition;  // a root's world value is its local one
        const std::uint64_t stamp = PoseStamp();
        return stamp == _positionStamp ? _position : KeepPosition(stamp);
    }
    void SetPosition(Vector3 world);
    Quaternion Rotation() const {
        if (!_parent) return _localRotation;
        const std::uint64_t stamp = PoseStamp();
        return stamp == _rotationStamp ? _rotation : KeepRotation(stamp);
    }
    void SetRotation(Quaternion world);
    /// Product of the scales up the hierarchy (no shear: rotation is about z only).
    Vector3 LossyScale() const {
        if (!_parent) return _localScale;
        const std::uint64_t stamp = PoseStamp();
        return stamp == _scaleStamp ? _lossyScale : KeepLossyScale(stamp);
    }
    /// The object's up axis (local +y) in world space.
    Vector3 Up() const { return Rotation() * Vector3{0, 1, 0}; }
    Vector3 Right() const { return Rotation() * Vector3{1, 0, 0}; }
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

    Transform* Parent() const { return _parent; }
    /// Moves under `parent` (or to the root with null) at the end of its children. With
    /// `worldPositionStays` the world position, rotation and scale are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& Children() const { return _children; }
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(static_cast<size_t>(index)); }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsLastSibling();
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* ancestor) const;

    /// Changes whenever the hierarchy this transform sits in changes shape: an object added,
    /// destroyed, moved or reordered anywhere under its top root, or a component added to one.
    /// Stamps are never reused, so a cached walk of the hierarchy stays right while the stamp holds.
    std::uint64_t HierarchyStamp() const;
    /// Gives the top root of this transform's hierarchy a fresh stamp.
    void MarkHierarchyChanged();

private:
    friend class GameObject;
    friend class Scene;
    void DetachFromParent();

    void PoseChanged() { _localStamp = NextPoseStamp(); }
    Vector3 KeepPosition(std::uint64_t stamp) const;
    Quaternion KeepRotation(std::uint64_t stamp) const;
    Vector3 KeepLossyScale(std::uint64_t stamp) const;
    Vector3 ComposePosition() const;
    Quaternion ComposeRotation() const;
    Vector3 ComposeLossyScale() const;

    GameObject* _owner;
    Transform* _parent = nullptr;
    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
    std::uint64_t _localStamp = NextPoseStamp();
    mutable std::uint64_t _positionStamp = 0;  // pose stamp `_position` was composed at (0: never)
    mutable std::uint64_t _rotationStamp = 0;
    mutable std::uint64_t _scaleStamp = 0;
    mutable Vector3 _position;
    mutable Quaternion _rotation;
    mutable Vector3 _lossyScale;
    std::vector<Transform*> _children;
    // The last SetRotation under a parent: the parent, its pose stamp then, the world rotation asked
    // for and the local rotation it gave.
    const Transform* _turnParent = nullptr;
    std::uint64_t _turnParentStamp = 0;
    Quaternion _turnWorld;
    Quaternion _turnLocal;
    std::uint64_t _hierarchyStamp = NextStamp();  // meaningful on a top root
    static std::uint64_t NextStamp();
    // Transforms live on the game's thread, so pose stamps need no atomic counter.
    static std::uint64_t NextPoseStamp() { return ++_poseStamps; }
    static inline std::uint64_t _poseStamps = 0;
};
