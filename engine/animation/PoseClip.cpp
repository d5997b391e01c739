/*
 * Builds keyframed poses, blends them and writes the result to a transform hierarchy. Clips sit in
 * one registry by name; Sample turns a clip and a time into a pose of full-weight entries. A blend
 * starts with Weigh, or with Accumulate on an empty pose, adds further poses with Accumulate and
 * ends with Finish, which turns the sums back into unit rotations. Override lays a layer over a
 * finished pose and may leave entries weighing less than 1, which PoseWriter blends with the rest
 * pose it recorded. Override therefore comes after Finish, which would set those weights to 1.
 */
#include "engine/animation/PoseClip.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/scene/Transform.h"

namespace engine {

namespace {

// Being local to the function, the map exists by the first call, even one from another static
// initialiser. std::less<> lets Find search with a string_view without building a string.
std::map<std::string, std::unique_ptr<PoseClip>, std::less<>>& Registry() {
    static std::map<std::string, std::unique_ptr<PoseClip>, std::less<>> clips;
    return clips;
}

// The keys around t and the fraction between them.
template <class Key>
void Bracket(const std::vector<Key>& keys, float t, std::size_t& a, std::size_t& b, float& f) {
    // With a single key, or at or before the first, both indices stay 0. The caller reads keys[a]
    // at once, so the list must not be empty.
    a = b = 0;
    f = 0;
    if (keys.size() < 2 || t <= keys.front().time) return;
    if (t >= keys.back().time) {
        a = b = keys.size() - 1;
        return;
    }
    // Finds the first key later than t. The returns above leave t strictly between the end keys,
    // so b is at least 1 and a valid index. With keys at 0, 0.5 and 1, t = 0.75 gives b = 2, a = 1
    // and f = 0.25 / 0.5 = 0.5. If two keys share 0.5, t = 0.5 starts from the one added later, so
    // the value jumps there.
    auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Key& k) { return v < k.time; });
    b = static_cast<std::size_t>(it - keys.begin());
    a = b - 1;
    const float span = keys[b].time - keys[a].time;
    f = span > 0 ? (t - keys[a].time) / span : 1.0f;
}

// Weighted sums of quaternions stay on one hemisphere.
Quaternion Aligned(const Quaternion& q, const Quaternion& reference) {
    // q and -q are the same rotation but would cancel in a sum; flipping the sign on a negative
    // dot product makes them add up.
    return Quat::Dot(q, reference) < 0 ? Quaternion(-q.w, -q.x, -q.y, -q.z) : q;
}

}  // namespace

// ---------------------------------------------------------------- SkeletalPose

void SkeletalPose::Clear() {
    bones.clear();
    rootBone.clear();
    rootPosition = Vec3::zero;
    rootWeight = 0;
}

const SkeletalPose::Entry* SkeletalPose::Find(std::string_view bone) const {
    for (const Entry& e : bones)
        if (e.bone == bone) return &e;
    return nullptr;
}

void SkeletalPose::Accumulate(const SkeletalPose& other, float weight) {
    // Written as a negation so that NaN is turned away along with zero and negative weights.
    if (!(weight > 0)) return;
    for (std::size_t i = 0; i < other.bones.size(); ++i) {
        const Entry& o = other.bones[i];
        // Poses of one rig list their bones in the same order: try the same place first.
        auto it = i < bones.size() && bones[i].bone == o.bone
                      ? bones.begin() + static_cast<std::ptrdiff_t>(i)
                      : std::find_if(bones.begin(), bones.end(), [&](const Entry& e) { return e.bone == o.bone; });
        if (it == bones.end()) {
            bones.push_back({o.bone, Quaternion(o.rotation.w * weight, o.rotation.x * weight, o.rotation.y * weight,
                                                o.rotation.z * weight),
                             weight});
            continue;
        }
        // The weights of other's entries are not read: its rotations count as full ones, so other
        // should be a sampled or finished pose, not a running sum.
        const Quaternion q = Aligned(o.rotation, it->rotation);
        it->rotation = Quaternion(it->rotation.w + q.w * weight, it->rotation.x + q.x * weight,
                                  it->rotation.y + q.y * weight, it->rotation.z + q.z * weight);
        it->weight += weight;
    }
    if (other.rootWeight > 0) {
        // The first pose with a root position names the bone; later positions are summed into it
        // whichever bone they name.
        if (rootBone.empty()) rootBone = other.rootBone;
        rootPosition += other.rootPosition * weight;
        rootWeight += weight;
    }
}

void SkeletalPose::Weigh(float weight) {
    for (Entry& e : bones) {
        e.rotation = Quaternion(e.rotation.w * weight, e.rotation.x * weight, e.rotation.y * weight, e.rotation.z * weight);
        // Set, not multiplied, as Accumulate would do for a new entry.
        e.weight = weight;
    }
    if (rootWeight > 0) {
        rootPosition = Vec3::zero + rootPosition * weight;
        rootWeight = weight;
    } else {
        rootBone.clear();
        rootPosition = Vec3::zero;
        rootWeight = 0;
    }
}

void SkeletalPose::Finish() {
    for (Entry& e : bones) {
        // Dividing by the length gives a unit quaternion whatever the weights add up to. A bone
        // found in just one pose, of weight 0.3, sums to 0.3 q, has length 0.3 and comes out as
        // the full q. A sum of length zero becomes identity instead of a division by zero.
        const float len = std::sqrt(Quat::Dot(e.rotation, e.rotation));
        e.rotation = len > 0 ? Quaternion(e.rotation.w / len, e.rotation.x / len, e.rotation.y / len, e.rotation.z / len)
                             : Quat::Identity();
        e.weight = 1;
    }
    if (rootWeight > 0) {
        // Heights 1 and 4 with weights 0.5 and 0.25 sum to 1.5, and 1.5 / 0.75 = 2.
        rootPosition /= rootWeight;
        rootWeight = 1;
    }
}

void SkeletalPose::Override(const SkeletalPose& layer, float weight) {
    if (!(weight > 0)) return;
    weight = std::min(weight, 1.0f);
    for (const Entry& o : layer.bones) {
        auto it = std::find_if(bones.begin(), bones.end(), [&](const Entry& e) { return e.bone == o.bone; });
        // A bone missing here enters with the layer's weight, say 0.4, and Write later slerps 0.4
        // of the way from its rest rotation. For a bone already present the blend happens now and
        // its entry weight stays.
        if (it == bones.end())
            bones.push_back({o.bone, o.rotation, weight});  // over the bone's rest pose
        else
            it->rotation = Quat::Slerp(it->rotation, o.rotation, weight);
    }
    if (layer.rootWeight > 0) {
        if (rootWeight > 0) {
            rootPosition = Vec3::Lerp(rootPosition, layer.rootPosition, weight);
        } else {
            // There is no position to blend with, so the weight travels in rootWeight and Write
            // lerps from the rest position.
            rootBone = layer.rootBone;
            rootPosition = layer.rootPosition;
            rootWeight = weight;
        }
    }
}

// ---------------------------------------------------------------- PoseClip

PoseClip& PoseClip::Rotation(std::string_view bone, float normalizedTime, const Quaternion& rotation) {
    auto it = std::find_if(tracks_.begin(), tracks_.end(), [&](const BoneTrack& t) { return t.bone == bone; });
    if (it == tracks_.end()) {
        tracks_.push_back({std::string(bone), {}});
        it = tracks_.end() - 1;
    }
    // Normalised once here, as Slerp works on unit quaternions. upper_bound places a key after
    // those of equal time, so the order of calls decides the direction of a jump.
    RotationKey key{normalizedTime, Quat::Normalize(rotation)};
    it->keys.insert(std::upper_bound(it->keys.begin(), it->keys.end(), key,
                                     [](const RotationKey& a, const RotationKey& b) { return a.time < b.time; }),
                    key);
    return *this;
}

PoseClip& PoseClip::Position(float normalizedTime, const Vector3& position) {
    // Times are stored as given, but Sample stays within 0..1: with keys at 0 and 2, t = 1 gives
    // the midpoint and the second key is not reached.
    PositionKey key{normalizedTime, position};
    positions_.insert(std::upper_bound(positions_.begin(), positions_.end(), key,
                                       [](const PositionKey& a, const PositionKey& b) { return a.time < b.time; }),
                      key);
    return *this;
}

PoseClip& PoseClip::RootBone(std::string bone) {
    rootBone_ = std::move(bone);
    return *this;
}

void PoseClip::Sample(float t, SkeletalPose& out) const {
    // clamp would let NaN through, so a time that is not finite counts as 0, plus infinity
    // included.
    t = std::clamp(std::isfinite(t) ? t : 0.0f, 0.0f, 1.0f);
    // Entries are overwritten in place: a pose sampled every frame reuses its names' storage.
    std::size_t n = 0;
    for (const BoneTrack& track : tracks_) {
        if (track.keys.empty()) continue;
        std::size_t a, b;
        float f;
        Bracket(track.keys, t, a, b, f);
        if (n == out.bones.size()) out.bones.emplace_back();
        SkeletalPose::Entry& e = out.bones[n++];
        if (e.bone != track.bone) e.bone = track.bone;
        e.rotation = Quat::Slerp(track.keys[a].rotation, track.keys[b].rotation, f);
        e.weight = 1;
    }
    // Drops entries left over from a pose with more bones.
    out.bones.resize(n);
    out.rootBone.clear();
    out.rootPosition = Vec3::zero;
    out.rootWeight = 0;
    if (!positions_.empty()) {
        std::size_t a, b;
        float f;
        Bracket(positions_, t, a, b, f);
        out.rootBone = rootBone_;
        out.rootPosition = Vec3::Lerp(positions_[a].position, positions_[b].position, f);
        out.rootWeight = 1;
    }
}

void PoseClip::Register(std::string name, const std::function<void(PoseClip&)>& build) {
    auto clip = std::make_unique<PoseClip>(name);
    // Built before it enters the map, so Find cannot return it half made. A null build registers a
    // clip without keys.
    if (build) build(*clip);
    // Registering a name again destroys its earlier clip, which ends the pointers Find gave for
    // it.
    Registry()[std::move(name)] = std::move(clip);
}

const PoseClip* PoseClip::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    auto& clips = Registry();
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second.get();
}

// ---------------------------------------------------------------- PoseWriter

PoseWriter::Bone* PoseWriter::Lookup(Transform& root, const std::string& name, std::size_t hint) {
    const std::uint32_t hierarchy = root.parentChangesBelow();
    auto below = [&](Bone& b, Transform* t) {
        // While root and count match, the walk up the parents is skipped.
        if (b.checkedRoot == &root && b.checkedHierarchy == hierarchy) return true;
        if (!t->IsChildOf(&root)) return false;
        b.checkedRoot = &root;
        b.checkedHierarchy = hierarchy;
        return true;
    };
    // The hint is only a guess, checked for range and name, so slots that outlive Reset do no
    // harm.
    if (hint < bones_.size() && bones_[hint].name == name) {
        Bone& b = bones_[hint];
        if (Transform* t = b.transform.get(); t && below(b, t)) return &b;
    }
    for (Bone& b : bones_) {
        if (b.name != name) continue;
        Transform* t = b.transform.get();
        if (!t || !below(b, t)) {
            t = root.FindDeep(name);
            // Replacing the whole record takes a new rest pose from the transform as it stands now
            // and clears the remembered check. A bone that was not found keeps a null transform
            // and is searched for again on each call.
            b = {name, t, t ? t->localRotation() : Quat::Identity(), t ? t->localPosition() : Vec3::zero};
        }
        return t ? &b : nullptr;
    }
    Transform* t = root.FindDeep(name);
    bones_.push_back({name, t, t ? t->localRotation() : Quat::Identity(), t ? t->localPosition() : Vec3::zero});
    return t ? &bones_.back() : nullptr;
}

void PoseWriter::Write(Transform& root, const SkeletalPose& pose) {
    if (entrySlots_.size() < pose.bones.size()) {
        const std::size_t known = entrySlots_.size();
        entrySlots_.resize(pose.bones.size());
        // The first guess is that entry i stands at slot i, which holds when a first pose fills an
        // empty bones_.
        for (std::size_t i = known; i < entrySlots_.size(); ++i) entrySlots_[i] = i;
    }
    for (std::size_t i = 0; i < pose.bones.size(); ++i) {
        // The bones lie apart in memory: ask for the one two entries on while this one is written.
        if (i + 2 < pose.bones.size() && entrySlots_[i + 2] < bones_.size())
            if (const Transform* ahead = bones_[entrySlots_[i + 2]].transform.get()) {
                const char* at = reinterpret_cast<const char*>(&ahead->localRotation());
                __builtin_prefetch(at, 1);
                __builtin_prefetch(at + 64, 1);
            }
        const SkeletalPose::Entry& e = pose.bones[i];
        Bone* b = Lookup(root, e.bone, entrySlots_[i]);
        if (!b) continue;
        // Lookup may grow bones_ and move its records, so the index is kept and the pointer used
        // only until the next call.
        entrySlots_[i] = static_cast<std::size_t>(b - bones_.data());
        b->transform->SetLocalRotation(e.weight >= 1 ? e.rotation : Quat::Slerp(b->restRotation, e.rotation, e.weight));
    }
    if (pose.rootWeight > 0 && !pose.rootBone.empty())
        if (Bone* b = Lookup(root, pose.rootBone, rootSlot_)) {
            rootSlot_ = static_cast<std::size_t>(b - bones_.data());
            b->transform->SetLocalPosition(pose.rootWeight >= 1 ? pose.rootPosition
                                                               : Vec3::Lerp(b->restPosition, pose.rootPosition, pose.rootWeight));
        }
}
}  // namespace engine
