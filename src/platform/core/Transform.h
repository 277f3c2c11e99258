#pragma once
// Position, rotation and scale of a game object relative to its parent, and its place in the
// hierarchy (parent and ordered children). World values are composed through the parents.

#include <cstdint>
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

    Vector3 LocalPosition;
    Quaternion LocalRotation;
    Vector3 LocalScale = Vector3::One();

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    /// Product of the scales up the hierarchy (no shear: rotation is about z only).
    Vector3 LossyScale() const;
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

    GameObject* _owner;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    std::uint64_t _hierarchyStamp = NextStamp();  // meaningful on a top root
    static std::uint64_t NextStamp();
};
