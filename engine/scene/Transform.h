#pragma once
// Position, rotation and scale of a scene object, and its place in the hierarchy.
// World values are derived from the local values up the parent chain.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class Space { World = 0, Self = 1 };

class Transform : public Component {
public:
    Transform() { ++treeChangeCount_; }
    ~Transform() override;

    // Local pose.
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s) {
        localScale_ = s;
        Touch();
    }
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& e);

    // World pose.
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& e);
    Vector3 lossyScale() const;
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 forward() const;
    void SetForward(const Vector3& f);
    Vector3 right() const;
    Vector3 up() const;

    // Kept until this object's pose or one above it is written again (a write of the values it
    // already holds keeps them), so a pass that only reads
    // (UI hit tests, drawing) builds each object's matrix once, and an object that stands still
    // keeps it from frame to frame. The inverse is kept the same way.
    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const;  // rotation only
    Vector3 TransformVector(const Vector3& v) const;     // rotation and scale
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void LookAt(const Vector3& worldPoint, const Vector3& worldUp = Vec3::up);
    void LookAt(const Transform* target, const Vector3& worldUp = Vec3::up);
    void Rotate(const Vector3& eulerDegrees, Space space = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space space = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void Translate(const Vector3& v, Space space = Space::Self);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // keepWorld = true keeps the world pose (as far as expressible); false keeps the local values.
    void SetParent(Transform* newParent, bool keepWorld = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;  // null when out of range
    const std::vector<Transform*>& children() const { return children_; }
    // A child by name, or by relative path "a/b/c"; inactive children are found too.
    Transform* Find(std::string_view path) const;
    // Depth-first search of the whole subtree by name (self excluded).
    Transform* FindDeep(std::string_view name) const;
    bool IsChildOf(const Transform* other) const;  // true for itself too
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    void DetachChildren();

    // Change tracking, world-wide: every write of a local pose or scale and every change of
    // parent counts (the world pose of the whole subtree may have changed with it). The physics
    // layer, their one reader, copies only what moved into its simulation.
    static std::uint64_t changeCount() { return changeCount_; }
    // Counts changes of parent alone (which object is above which).
    static std::uint64_t hierarchyChangeCount() { return hierarchyChangeCount_; }
    // Counts the changes of parent of the transforms below this one (each counts on every
    // transform it was below), so what was found below it is still there while this stands.
    std::uint32_t parentChangesBelow() const { return parentChangesBelow_; }
    // Counts every change of what lies below any transform: changes of parent, transforms made
    // (new children among them) and destroyed.
    static std::uint64_t treeChangeCount() { return treeChangeCount_; }
    // The transforms written since the last call, each once, in the order of their first write,
    // but for those the physics holds nothing at or below (see physicsQuietMark); the list starts
    // empty again. Destroyed transforms leave it.
    static void TakeChanged(std::vector<Transform*>& out);
    // SetPositionAndRotation for the physics' write-back, which holds the written pose as synced
    // at once: the change counts, but the transform is not listed among the written ones.
    void SetPositionAndRotationUnlisted(const Vector3& p, const Quaternion& q);
    // The UI's per-pass answer for this object (the canvas groups' interaction rule): valid while
    // uiPassMark equals the pass that wrote it.
    mutable std::uint64_t uiPassMark = 0;
    mutable bool uiPassAnswer = false;
    // The physics' list of what it keeps state for at and below this transform: its index in the
    // physics' lists, valid while physicsBelowMark equals the mark the physics gave those lists.
    mutable std::uint64_t physicsBelowMark = 0;
    mutable std::uint32_t physicsBelowSlot = 0;
    // The mark of the physics' lists while they all hold (no real mark otherwise): a write to a
    // transform whose list is current and empty is not listed (TakeChanged leaves it out).
    static inline std::uint64_t physicsQuietMark = ~std::uint64_t{0};

protected:
    friend class GameObject;
    friend class World;
    friend class Scene;
    // Rect transforms keep their layout values when reparented; they hook here. keepWorld is the
    // caller's choice; a freshly replaced transform reports false.
    virtual void OnParentChanged(bool keepWorld) {}
    std::vector<Transform*>& siblingList() const;
    void Touch() {
        Count();
        MarkWorldStale();
    }
    // A write counts and lists the transform even when it leaves the values as they were; only
    // the kept world values stay valid then. A transform the physics holds a current, empty list
    // for (nothing it keeps state for at or below it: bones, UI) is counted but not listed.
    void Count() {
        ++changeCount_;
        if (!listed_ && (physicsBelowSlot != 0 || physicsBelowMark != physicsQuietMark)) List();
    }
    // Nothing is kept below a stale transform (each rebuild starts from its parent's), so a
    // transform already stale has nothing to pass down.
    void MarkWorldStale() {
        if (!dirty_) MarkSubtreeStale();
    }
    void MarkSubtreeStale() {
        dirty_ = true;
        for (Transform* c : children_) c->MarkWorldStale();
    }

    Vector3 localPosition_{0};
    Quaternion localRotation_{1, 0, 0, 0};
    Vector3 localScale_{1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;

private:
    void List();
    // The kept matrices, brought up to date.
    const Matrix4x4& WorldMatrix() const;
    const Matrix4x4& InverseWorldMatrix() const;
    static inline std::uint64_t changeCount_ = 0;
    static inline std::uint64_t hierarchyChangeCount_ = 0;
    static inline std::uint64_t treeChangeCount_ = 0;
    // Beside the local pose and the children, which every write touches.
    bool listed_ = false;
    // world_ needs rebuilding, and so does everything else kept from it. One flag for all of
    // them, so a write to a stale transform stops at once.
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;   // worldInverse_ needs rebuilding from world_
    mutable bool rotationKept_ = false;  // worldRotation_ holds, while world_ does
    std::uint32_t listIndex_ = 0;
    std::uint32_t parentChangesBelow_ = 0;
    mutable Matrix4x4 world_{1.0f};
    mutable Matrix4x4 worldInverse_{1.0f};
    // The world rotation, kept only with the matrix (products up the tree in the same order, so
    // the same bits as composing it anew).
    mutable Quaternion worldRotation_{1, 0, 0, 0};
};

}  // namespace engine
