/*
 * Keeps the play state of one emitter: a main voice that is stopped, scheduled or playing, and a
 * list of one-shots layered over it. The play calls only set up voices; Advance, run by the audio
 * subsystem each frame, moves their positions and ends or loops them. A voice keeps its id while
 * its generation counts restarts and seeks, which is how a backend learns that it must apply a new
 * offset. The source is registered with the subsystem from enable to disable.
 */
#include "engine/audio/AudioSource.h"

#include <atomic>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

namespace {
// Main voices and one-shots of every source draw from this one counter, so no two voices in a
// submitted frame share an id.
std::atomic<std::uint64_t> g_nextVoice{1};

// Linear fall from 1 at minDistance to 0 at maxDistance.
float Attenuation(float d, float minD, float maxD) {
    if (d <= minD) return 1;
    // Testing maxD <= minD here keeps the division below from a zero or negative range. With 1 and
    // 500, a distance of 250.5 gives 1 - 249.5 / 499 = 0.5.
    if (maxD <= minD || d >= maxD) return 0;
    return 1 - (d - minD) / (maxD - minD);
}
}  // namespace

AudioSource::AudioSource() { main_.id = g_nextVoice++; }

AudioSource::~AudioSource() {
    // Find, not Get, because Get would make a new subsystem when none is left during teardown.
    if (registered_)
        if (auto* s = World::Current().Find<AudioSystem>()) s->Remove(this);
}

void AudioSource::SetClip(AudioClipPtr c) {
    // Setting the same clip again must not interrupt it, so this returns before the state is
    // reset.
    if (c == clip_) return;
    clip_ = std::move(c);
    state_ = State::Stopped;
    main_.position = 0;
    main_.clip.reset();
    pendingTime_ = 0;
}

bool AudioSource::CanPlay(const char* op) const {
    if (isActiveAndEnabled()) return true;
    Debug::LogWarning("Can not play a disabled audio source");
    return false;
}

void AudioSource::Play() {
    if (!CanPlay("Play") || !clip_) return;
    state_ = State::Playing;
    main_.clip = clip_;
    main_.position = Mathf::Clamp(pendingTime_, 0.0f, clip_->length());
    pendingTime_ = 0;
    paused_ = false;
    // Calling Play on a playing source restarts it under the same id; the new generation is what
    // shows the restart.
    ++main_.generation;
}

void AudioSource::PlayScheduled(double dspTime) {
    if (!CanPlay("PlayScheduled") || !clip_) return;
    state_ = State::Scheduled;
    main_.clip = clip_;
    main_.position = 0;
    // A time already past starts at the next frame, from the start.
    scheduledAt_ = std::max(dspTime, AudioSettings::dspTime());
    paused_ = false;
}

void AudioSource::Stop() {
    state_ = State::Stopped;
    main_.position = 0;
    main_.clip.reset();
    pendingTime_ = 0;
    oneShots_.clear();
    paused_ = false;
}

void AudioSource::Pause() { paused_ = true; }
void AudioSource::UnPause() { paused_ = false; }

void AudioSource::PlayOneShot(const AudioClipPtr& c, float volumeScale) {
    if (!CanPlay("PlayOneShot")) return;
    if (!c) {
        Debug::LogWarning("PlayOneShot on '{0}' was called without a clip", gameObject()->name());
        return;
    }
    Voice v;
    v.clip = c;
    v.volumeScale = Mathf::Max(0.0f, volumeScale);  // a negative gain is no sound, not an error
    v.id = g_nextVoice++;
    v.generation = 1;
    // The pause flag is left alone: a one-shot added to a paused source waits, silent, until the
    // pause is lifted.
    oneShots_.push_back(std::move(v));
}

bool AudioSource::isPlaying() const { return !paused_ && (state_ != State::Stopped || !oneShots_.empty()); }

// While a start is scheduled the main voice does not run yet, so the pending start position is
// reported.
float AudioSource::time() const { return state_ == State::Playing ? main_.position : pendingTime_; }

void AudioSource::SetTime(float seconds) {
    // Without a clip the length is 0, so whatever is asked for becomes 0.
    float len = clip_ ? clip_->length() : 0.0f;
    float t = Mathf::Clamp(seconds, 0.0f, len);
    if (state_ == State::Playing) {
        main_.position = t;
        ++main_.generation;
    } else {
        pendingTime_ = t;
    }
}

int AudioSource::timeSamples() const {
    // The small addition absorbs float error from the trip through seconds: 99.9999 reads as
    // sample 100, not 99.
    return clip_ ? static_cast<int>(std::floor(time() * clip_->frequency() + 1e-3f)) : 0;
}

void AudioSource::SetTimeSamples(int samples) {
    if (clip_) SetTime(static_cast<float>(samples) / clip_->frequency());
}

float AudioSource::effectiveVolume() const {
    if (mute_) return 0;
    auto* sys = World::Current().Find<AudioSystem>();
    float g = volume_ * (sys ? sys->masterVolume : 1.0f);
    if (group_) g *= group_->gain();
    if (spatialBlend_ > 0 && sys && sys->listener()) {
        float d = Vec3::Distance(sys->listener()->transform()->position(), transform()->position());
        // The blend softens the attenuation: at 0.5, a source beyond maxDistance keeps half its
        // gain instead of none.
        g *= Mathf::Lerp(1.0f, Attenuation(d, minDistance_, maxDistance_), spatialBlend_);
    }
    return g;
}

void AudioSource::Advance(double dspTime, float dt) {
    if (paused_) return;
    if (state_ == State::Scheduled && dspTime >= scheduledAt_) {
        state_ = State::Playing;
        // The start falls between frames, so the overshoot is added in place of dt: due at 10.00
        // and seen at 10.02 with pitch 1, the clip is already 0.02 seconds in.
        main_.position = Mathf::Clamp(pendingTime_, 0.0f, clip_ ? clip_->length() : 0.0f) +
                         static_cast<float>(dspTime - scheduledAt_) * pitch_;
        pendingTime_ = 0;
        ++main_.generation;
    } else if (state_ == State::Playing) {
        main_.position += dt * pitch_;
    }
    if (state_ == State::Playing) {
        float len = main_.clip ? main_.clip->length() : 0.0f;
        if (main_.position >= len) {
            if (loop_ && len > 0) {
                // The remainder keeps loops in time: a 2 second clip at 2.05 goes on from 0.05.
                // The generation stays, as a wrap is no seek.
                main_.position = std::fmod(main_.position, len);
            } else {
                state_ = State::Stopped;
                main_.position = 0;
                main_.clip.reset();
            }
        }
    }
    for (auto& v : oneShots_) v.position += dt * pitch_;
    std::erase_if(oneShots_, [](const Voice& v) { return v.position >= v.clip->length(); });
}

void AudioSource::PlayClipAtPoint(const AudioClipPtr& c, const Vector3& position, float volume) {
    if (!c) return;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* s = go->AddComponent<AudioSource>();
    s->SetPlayOnAwake(false);
    s->SetClip(c);
    s->SetVolume(volume);
    s->SetSpatialBlend(1);
    // Hands the object's lifetime to AudioSystem::AdvancePlayback, which destroys it once the
    // source is stopped and has no one-shots.
    s->destroyWhenDone_ = true;
    s->Play();
}

void AudioSource::OnEnable() {
    World::Current().Get<AudioSystem>().Add(this);
    registered_ = true;
    if (playOnAwake_ && clip_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (auto* s = World::Current().Find<AudioSystem>()) s->Remove(this);
    registered_ = false;
    // A temporary one-shot object switched off is over: it would never be collected otherwise.
    if (destroyWhenDone_) {
        // Cleared first, so that a further disable during destruction does not ask for it again.
        destroyWhenDone_ = false;
        Destroy(gameObject());
    }
}

void AudioSource::OnDestroy() {
    if (registered_)
        if (auto* s = World::Current().Find<AudioSystem>()) s->Remove(this);
    // Keeps the destructor from removing the source a second time.
    registered_ = false;
}

}  // namespace engine
