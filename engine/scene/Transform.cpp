/*
 * Stores each object's local pose and derives its world matrix, inverse and rotation on demand up
 * the parent chain, keeping the results until a write makes them stale. World-space setters first
 * convert their input through the parent, then store local values. Writes feed the change counters
 * and, where the physics may care, a shared list that TakeChanged hands over. Reparenting relinks
 * the tree, then settles scene, pose and active flags before the world runs any hooks.
 */
#include "engine/scene/Transform.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
// Shared by all transforms. While listed_ is set, listIndex_ must name the transform's own slot
// here.
std::vector<Transform*>& ChangedList() {
    static std::vector<Transform*> list;
    return list;
}

// Both sides affine (last row 0 0 0 1, as every pose is): the general product less the terms
// that multiply those zeros, so the same values up to the sign of a zero. In scalars, in the
// vector form's order.
Matrix4x4 AffineProduct(const Matrix4x4& a, const Matrix4x4& b) {
    // Indexed [column][row]. The last column adds a's translation unscaled because b[3][3] is 1: a
    // shift of 5 along x times a shift of 1 gives 1 + 5 = 6.
    Matrix4x4 m;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 4; ++i) m[j][i] = a[0][i] * b[j][0] + a[1][i] * b[j][1] + a[2][i] * b[j][2];
    for (int i = 0; i < 4; ++i) m[3][i] = a[0][i] * b[3][0] + a[1][i] * b[3][1] + a[2][i] * b[3][2] + a[3][i];
    return m;
}
}  // namespace

// Leaves the changed list in constant time by moving the last entry into the hole and correcting
// its index: destroying B in [A, B, C] leaves [A, C], with C's index going from 2 to 1.
Transform::~Transform() {
    ++treeChangeCount_;
    if (!listed_) return;
    auto& list = ChangedList();
    Transform* last = list.back();
    list[listIndex_] = last;
    last->listIndex_ = listIndex_;
    list.pop_back();
}

// The caller must have checked listed_, or the transform would be entered twice.
void Transform::List() {
    auto& list = ChangedList();
    listed_ = true;
    listIndex_ = static_cast<std::uint32_t>(list.size());
    list.push_back(this);
}

void Transform::TakeChanged(std::vector<Transform*>& out) {
    auto& list = ChangedList();
    // The caller's old buffer becomes the next list, so its capacity is reused; its old contents
    // are dropped by the clear below.
    out.swap(list);
    list.clear();
    // From here a write lists the transform again. The destructor no longer finds it listed, so
    // pointers in out do not follow later destruction.
    for (Transform* t : out) t->listed_ = false;
}

void Transform::SetLocalPosition(const Vector3& p) {
    Count();
    if (SameBits(localPosition_, p)) return;
    localPosition_ = p;
    MarkWorldStale();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    // Animation writes every bone every frame, held poses with the values they have.
    Count();
    // Normalized before the comparison because the stored value is: (2, 0, 0, 0) becomes (1, 0, 0,
    // 0) and matches a held identity.
    const Quaternion n = Quat::Normalize(q);
    if (SameBits(localRotation_, n)) return;
    localRotation_ = n;
    MarkWorldStale();
}
Vector3 Transform::localEulerAngles() const { return Quat::EulerAngles(localRotation_); }
void Transform::SetLocalEulerAngles(const Vector3& e) {
    // No comparison with the held value here, so each call makes the subtree's world values stale.
    localRotation_ = Quat::Euler(e);
    Touch();
}

const Matrix4x4& Transform::WorldMatrix() const {
    if (!dirty_) return world_;
    Matrix4x4 local = TRS(localPosition_, localRotation_, localScale_);
    // The recursion brings every stale ancestor up to date first, so a transform with a current
    // matrix has only current ones above it. MarkWorldStale relies on that when it stops at a
    // stale transform.
    world_ = parent_ ? AffineProduct(parent_->WorldMatrix(), local) : local;
    dirty_ = false;
    // Writers set only dirty_; what else was derived from the old matrix is dropped here.
    inverseDirty_ = true;
    rotationKept_ = false;
    return world_;
}
const Matrix4x4& Transform::InverseWorldMatrix() const {
    // dirty_ is tested as well because a write leaves inverseDirty_ alone.
    if (dirty_ || inverseDirty_) {
        worldInverse_ = Inverse(WorldMatrix());
        // Must follow the WorldMatrix() call, which sets this flag when it rebuilds.
        inverseDirty_ = false;
    }
    return worldInverse_;
}
Matrix4x4 Transform::localToWorldMatrix() const { return WorldMatrix(); }
Matrix4x4 Transform::worldToLocalMatrix() const { return InverseWorldMatrix(); }

// Needs only the parent's matrix, so reading a position does not build this object's own.
Vector3 Transform::position() const { return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_; }
void Transform::SetPosition(const Vector3& p) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    Touch();
}
// Composed from quaternions up the chain rather than taken from the matrix, so scale does not
// enter into it.
Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    if (!dirty_ && rotationKept_) return worldRotation_;
    const Quaternion q = Quat::Multiply(parent_->rotation(), localRotation_);
    // A stale transform keeps nothing: what lies below a kept value must be kept too.
    if (!dirty_) {
        worldRotation_ = q;
        rotationKept_ = true;
    }
    return q;
}
void Transform::SetRotation(const Quaternion& q) {
    // Solves parent * local = q for local: under a parent turned 30 degrees about y, a world turn
    // of 90 about y stores 60.
    localRotation_ = Quat::Normalize(parent_ ? Quat::Multiply(Quat::Inverse(parent_->rotation()), q) : q);
    Touch();
}
Vector3 Transform::eulerAngles() const { return Quat::EulerAngles(rotation()); }
void Transform::SetEulerAngles(const Vector3& e) { SetRotation(Quat::Euler(e)); }
// Multiplies the scales axis by axis and ignores rotation between levels, so it is approximate
// under a rotated child of an unevenly scaled parent. Nothing is kept: each call walks to the
// root.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    const Vector3 above = parent_->lossyScale();
    return Vector3(above.x * localScale_.x, above.y * localScale_.y, above.z * localScale_.z);
}
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    // The two setters' values and counts, the subtree marked stale once.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = Quat::Normalize(parent_ ? Quat::Multiply(Quat::Inverse(parent_->rotation()), q) : q);
    // Touch counts one write; this adds the second, making the two that separate setters would
    // count.
    ++changeCount_;
    Touch();
}

void Transform::SetPositionAndRotationUnlisted(const Vector3& p, const Quaternion& q) {
    // The two setters' values, with one change counted for each as they would. A body at rest
    // is written back where it stands: what is kept below it stays valid.
    const Vector3 lp = parent_ ? parent_->InverseTransformPoint(p) : p;
    const Quaternion lr = Quat::Normalize(parent_ ? Quat::Multiply(Quat::Inverse(parent_->rotation()), q) : q);
    // Added directly, because Count() would also list the transform and the physics would read
    // back its own write.
    changeCount_ += 2;
    if (SameBits(localPosition_, lp) && SameBits(localRotation_, lr)) return;
    localPosition_ = lp;
    localRotation_ = lr;
    MarkWorldStale();
}

Vector3 Transform::forward() const { return Quat::Rotate(rotation(), Vec3::forward); }
void Transform::SetForward(const Vector3& f) { SetRotation(Quat::LookRotation(f)); }
Vector3 Transform::right() const { return Quat::Rotate(rotation(), Vec3::right); }
Vector3 Transform::up() const { return Quat::Rotate(rotation(), Vec3::up); }

// The last argument weighs the translation: 1 for points, 0 for vectors, which must not shift with
// the object.
Vector3 Transform::TransformPoint(const Vector3& p) const { return MultiplyXyz(WorldMatrix(), p, 1.0f); }
Vector3 Transform::TransformDirection(const Vector3& d) const { return Quat::Rotate(rotation(), d); }
Vector3 Transform::TransformVector(const Vector3& v) const { return MultiplyXyz(WorldMatrix(), v, 0.0f); }
Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return MultiplyXyz(InverseWorldMatrix(), p, 1.0f);
}
Vector3 Transform::InverseTransformDirection(const Vector3& d) const {
    return Quat::Rotate(Quat::Inverse(rotation()), d);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return MultiplyXyz(InverseWorldMatrix(), v, 0.0f);
}

void Transform::LookAt(const Vector3& worldPoint, const Vector3& worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (Vec3::SqrMagnitude(d) < 1e-12f) return;
    SetRotation(Quat::LookRotation(d, worldUp));
}
void Transform::LookAt(const Transform* target, const Vector3& worldUp) {
    if (target) LookAt(target->position(), worldUp);
}

// Self multiplies on the right, turning about the object's own axes; World multiplies the world
// rotation on the left, turning about the world's axes.
void Transform::Rotate(const Vector3& e, Space space) {
    Quaternion q = Quat::Euler(e);
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}
void Transform::Rotate(const Vector3& axis, float degrees, Space space) {
    if (space == Space::Self)
        SetLocalRotation(localRotation_ * Quat::AngleAxis(degrees, axis));
    else
        SetRotation(Quat::AngleAxis(degrees, axis) * rotation());
}
void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion q = Quat::AngleAxis(degrees, axis);
    // Turns the offset from the point: at (2, 0, 0), half a turn about y around (1, 0, 0) takes
    // the offset from (1, 0, 0) to (-1, 0, 0) and lands on the origin. The object's own rotation
    // then turns by the same amount.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}
void Transform::Translate(const Vector3& v, Space space) {
    // A Self move is rotated but not scaled, so a length of 1 moves one world unit whatever the
    // object's scale.
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

// Roots are ordered in their scene's list, others in their parent's. The answer follows parent_,
// so unlink from this list before changing parent_.
std::vector<Transform*>& Transform::siblingList() const {
    return parent_ ? parent_->children_ : gameObject()->scene_->roots_;
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    return index >= 0 && index < childCount() ? children_[index] : nullptr;
}

// Takes the first child with a matching name at each level and does not back up: with two children
// "a", of which only the second holds "b", "a/b" gives null.
Transform* Transform::Find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        Transform* next = nullptr;
        for (Transform* ch : cur->children_)
            if (ch->gameObject()->name() == part) {
                next = ch;
                break;
            }
        if (!next) return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    // An empty path never left this transform and counts as not found.
    return cur == this ? nullptr : const_cast<Transform*>(cur);
}

// Searches a child's whole subtree before its next sibling, so a deep match under the first child
// wins over a later direct child.
Transform* Transform::FindDeep(std::string_view name) const {
    for (Transform* ch : children_) {
        if (ch->gameObject()->name() == name) return ch;
        if (Transform* f = ch->FindDeep(name)) return f;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    auto& list = siblingList();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = siblingList();
    std::erase(list, this);
    // Clamped after the removal, so the index is the final place: in [A, B, C], moving A to 5
    // clamps to 2 and gives [B, C, A].
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    auto& list = siblingList();
    std::erase(list, this);
    list.push_back(this);
}

void Transform::SetParent(Transform* newParent, bool keepWorld) {
    if (newParent == parent_) return;
    // A cycle would make every walk up the parents endless. IsChildOf is true for itself, so
    // self-parenting is refused too.
    if (newParent && newParent->IsChildOf(this)) {
        Debug::LogError("Cannot parent '{0}' under its own descendant '{1}'",
                        gameObject()->name(), newParent->gameObject()->name());
        return;
    }
    // Read before parent_ changes, since all three are derived through the old chain.
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    GameObject* go = gameObject();
    bool wasActive = go->activeInHierarchy_;

    // Must come before parent_ changes, or siblingList() would name the new list.
    std::erase(siblingList(), this);
    for (Transform* above = parent_; above; above = above->parent_) ++above->parentChangesBelow_;
    parent_ = newParent;
    ++hierarchyChangeCount_;
    ++treeChangeCount_;
    // Needed even when the local values stay: the kept world values came from the old parent, and
    // a current transform must not sit below a stale one.
    Touch();
    // A child takes its parent's scene; an object made a root stays in the scene it was in.
    Scene* target = newParent ? newParent->gameObject()->scene_ : go->scene_;
    if (!newParent) target->roots_.push_back(this);
    else newParent->children_.push_back(this);
    if (target != go->scene_) {
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            t->gameObject()->scene_ = target;
            for (Transform* c : t->children_) stack.push_back(c);
        }
    }

    if (keepWorld) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vec3::one;
        // The local scale is the old world scale over the new parent's: 6 under 2 gives 3. A zero
        // parent scale cannot be divided out, so the world value is stored as it is.
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
        localScale_ = {safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
        Touch();
    }
    // Called after the pose is settled, so an override sees the final local values.
    OnParentChanged(keepWorld);

    // Reparenting may switch the subtree on or off.
    bool parentActive = newParent ? newParent->gameObject()->activeInHierarchy_ : !target->hidden_;
    bool now = go->activeSelf_ && parentActive;
    if (now != wasActive) {
        std::vector<Transform*> stack{this};
        while (!stack.empty()) {
            Transform* t = stack.back();
            stack.pop_back();
            GameObject* g = t->gameObject();
            // Children are pushed only after their parent's flag is written, so the value read
            // here is already the new one.
            bool pa = t == this ? parentActive : t->parent_->gameObject()->activeInHierarchy_;
            g->activeInHierarchy_ = g->activeSelf_ && pa;
            for (Transform* c : t->children_) stack.push_back(c);
        }
        // Comes last because it may run enable or disable hooks, which can change the tree again;
        // links, scenes and flags must agree by then.
        World::Current().OnActiveChanged(*go, wasActive);
    }
}

void Transform::DetachChildren() {
    // A copy, because each SetParent call removes the child from children_.
    auto copy = children_;
    for (Transform* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
