#pragma once
// A simple clip player for props: named clips (a length and a loop flag), one playing at a
// time on scaled game time. A clip named like a registered pose clip poses the object's bones as
// an animator's state does (sampled at its normalised time, written in the animation stage);
// other clips only keep time, which the game reads.
// Switching the object off stops playback; with playAutomatically the default clip starts
// again whenever the component is enabled.

#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/PoseClip.h"
#include "engine/scene/Component.h"

namespace engine {

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
};

class Animation : public Behaviour {
public:
    // The default clip (also added to the clip list).
    const AnimationClip& clip() const { return clip_; }
    void SetClip(AnimationClip c);
    void AddClip(AnimationClip c);
    const AnimationClip* GetClip(std::string_view name) const;
    int clipCount() const { return static_cast<int>(clips_.size()); }

    bool playAutomatically() const { return playAutomatically_; }
    void SetPlayAutomatically(bool on) { playAutomatically_ = on; }

    // Plays the default clip (or the named one) from its start; false when there is none.
    bool Play();
    bool Play(std::string_view clipName);
    // Same as Play: there is no pose to blend.
    bool CrossFade(std::string_view clipName, float fadeLength = 0.3f) { return Play(clipName); }
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool IsPlaying(std::string_view clipName) const;
    // Seconds into the playing clip (0 when stopped).
    float time() const { return time_; }
    void SetTime(float t) { time_ = t; }
    float speed() const { return speed_; }
    void SetSpeed(float s) { speed_ = s; }

    // Advances the playing clip; the animation subsystem calls it each frame.
    void Advance(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    AnimationClip clip_;
    std::vector<AnimationClip> clips_;
    bool playAutomatically_ = true;
    int playing_ = -1;
    float time_ = 0;
    float speed_ = 1;
    bool registered_ = false;
    SkeletalPose pose_;
    PoseWriter writer_;
};

}  // namespace engine
