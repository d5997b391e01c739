#include "engine/animation/Animation.h"
#include "engine/animation/PoseClip.h"

#include <cmath>

#include "engine/animation/AnimationSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Animation::SetClip(AnimationClip c) {
    // The list entry must match, or Play() would run a stale length or loop flag.
    clip_ = c;
    AddClip(std::move(c));
}

void Animation::AddClip(AnimationClip c) {
    for (auto& existing : clips_)
        if (existing.name == c.name) {
            existing = c;
            if (clip_.name == c.name) clip_ = c;
            return;
        }
    clips_.push_back(std::move(c));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (auto& c : clips_)
        if (c.name == name) return &c;
    return nullptr;
}

bool Animation::Play() {
    if (clip_.name.empty()) return false;
    return Play(clip_.name);
}

bool Animation::Play(std::string_view clipName) {
    for (std::size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i].name == clipName) {
            playing_ = static_cast<int>(i);
            time_ = 0;
            return true;
        }
    Debug::LogWarning("Animation on '{0}' has no clip '{1}'", gameObject()->name(), clipName);
    return false;
}

void Animation::Stop() {
    playing_ = -1;
    time_ = 0;
}

bool Animation::IsPlaying(std::string_view clipName) const {
    return playing_ >= 0 && clips_[playing_].name == clipName;
}

void Animation::Advance(float dt) {
    if (playing_ < 0 || !isActiveAndEnabled()) return;
    const AnimationClip c = clips_[playing_];
    time_ += dt * speed_;
    if (c.length <= 0) {
        if (!c.loop) Stop();
        return;
    }
    bool ended = false;
    if (c.loop) {
        time_ = std::fmod(time_, c.length);
        if (time_ < 0) time_ += c.length;
    } else if (time_ >= c.length || time_ < 0) {
        ended = true;
    }
    // A clip of the same name as a registered pose clip poses the bones below this object, as an
    // animator's state does; a clip that ends is written at its end.
    if (const PoseClip* pose = PoseClip::Find(c.name)) {
        const float t = ended ? (time_ < 0 ? 0.0f : 1.0f) : time_ / c.length;
        pose->Sample(t, pose_);
        writer_.Write(*transform(), pose_);
    }
    if (ended) Stop();
}

void Animation::OnEnable() {
    World::Current().Get<AnimationSystem>().Add(this);
    registered_ = true;
    if (playAutomatically_ && !isPlaying()) Play();
}

void Animation::OnDisable() {
    // Switching the object off ends playback; disabling only the component pauses it.
    if (!gameObject()->activeInHierarchy()) Stop();
    if (auto* s = World::Current().Find<AnimationSystem>()) s->Remove(this);
    registered_ = false;
}

void Animation::OnDestroy() {
    if (registered_)
        if (auto* s = World::Current().Find<AnimationSystem>()) s->Remove(this);
    registered_ = false;
}

}  // namespace engine
