#pragma once
// Skeletal poses. A pose clip holds keyframed local rotations per bone (and, optionally, local
// positions of its root bone, the hips) over normalised time 0..1. Animator states name their
// clips (`AnimatorState::Clip`, a blend's `BlendMotion::clip`); a name with a registered pose
// clip is sampled and written to the bones, a name without one moves no bone. So controllers
// that only time their states write nothing.
//
//   PoseClip::Register("GetUp", [](PoseClip& c) {
//       c.Rotation("hips", 0, Quat::Euler(90, 0, 0)).Rotation("hips", 1, Quat::Identity());
//       c.Position(0, {0, 0.2f, 0}).Position(1, {0, 1, 0});
//   });
//
// Keys are sorted by time as they are added; sampling between two keys slerps (rotations) or
// lerps (positions), before the first key and after the last it holds the end key.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Object.h"

namespace engine {

class Transform;

struct RotationKey {
    float time = 0;  // normalised
    Quaternion rotation{1, 0, 0, 0};
};

struct PositionKey {
    float time = 0;
    Vector3 position{0};
};

struct BoneTrack {
    std::string bone;
    std::vector<RotationKey> keys;
};

// One sampled or blended pose: local rotations per bone name, and the root bone's position.
struct SkeletalPose {
    struct Entry {
        std::string bone;
        Quaternion rotation{1, 0, 0, 0};
        float weight = 0;  // accumulated while blending
    };
    std::vector<Entry> bones;
    std::string rootBone;
    Vector3 rootPosition{0};
    float rootWeight = 0;  // 0: the root's position is not animated

    void Clear();
    bool empty() const { return bones.empty() && rootWeight <= 0; }
    const Entry* Find(std::string_view bone) const;
    // Adds `other` with `weight` to a weighted sum (normalised by Finish).
    void Accumulate(const SkeletalPose& other, float weight);
    // This pose as the start of a weighted sum: what Accumulate(*this, weight) gives an empty one.
    void Weigh(float weight);
    // Normalises an accumulated sum.
    void Finish();
    // A layer over this pose: its bones replace these by `weight` (slerp); bones it lacks stay.
    void Override(const SkeletalPose& layer, float weight);
};

class PoseClip {
public:
    explicit PoseClip(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    PoseClip& Rotation(std::string_view bone, float normalizedTime, const Quaternion& rotation);
    // Positions of the root bone ("hips" unless RootBone names another).
    PoseClip& Position(float normalizedTime, const Vector3& position);
    PoseClip& RootBone(std::string bone);

    const std::vector<BoneTrack>& tracks() const { return tracks_; }
    const std::vector<PositionKey>& positions() const { return positions_; }
    const std::string& rootBone() const { return rootBone_; }

    // The clip at normalised time t (clamped to 0..1), written over `out`.
    void Sample(float t, SkeletalPose& out) const;

    // Named clips content registers once (they outlive world resets, as controllers do); Find
    // gives null for a name without a clip.
    static void Register(std::string name, const std::function<void(PoseClip&)>& build);
    static const PoseClip* Find(std::string_view name);

private:
    std::string name_;
    std::vector<BoneTrack> tracks_;
    std::vector<PositionKey> positions_;
    std::string rootBone_ = "hips";
};

// Writes a pose to the bones found by name below `root`. A bone that only a partly weighted layer
// animates (entry weight below 1) is blended from its rest pose, the local pose it had when the
// writer first met it.
struct PoseWriter {
    void Write(Transform& root, const SkeletalPose& pose);
    void Reset() { bones_.clear(); }

private:
    struct Bone {
        std::string name;
        Ptr<Transform> transform;
        Quaternion restRotation{1, 0, 0, 0};
        Vector3 restPosition{0};
        // Found below this root while the changes of parent below it stood at this count: until
        // either changes, it still is.
        const Transform* checkedRoot = nullptr;
        std::uint32_t checkedHierarchy = 0;
    };
    // The bone by name; `hint` is where it stood last time.
    Bone* Lookup(Transform& root, const std::string& name, std::size_t hint);
    std::vector<Bone> bones_;
    // Where the bone of each pose entry, and the root bone, stood in bones_ last time: poses
    // blended from different states list their bones in different orders.
    std::vector<std::size_t> entrySlots_;
    std::size_t rootSlot_ = 0;
};

}  // namespace engine
