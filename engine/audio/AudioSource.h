#pragma once
// A sound emitter on a scene object. Playback runs on real time (the time scale does not touch
// it): play positions advance by the unscaled frame delta times the pitch at the start of each
// frame, and a clip that does not loop stops at its end. Both backends share this model; the
// OpenAL backend only makes it audible.
//
// Switching the source (or its object) off stops it; switching it on again does not resume it
// (playOnAwake starts the clip from its beginning on every enable, as it does on creation).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    const AudioClipPtr& clip() const { return clip_; }
    // A different clip stops the current one; one-shots go on.
    void SetClip(AudioClipPtr c);

    // From the start, or from the position written while stopped. Needs an enabled source on
    // an active object (else a warning) and a clip (else nothing).
    void Play();
    // Starts at the given audio-clock time (AudioSettings::dspTime); counts as playing from now.
    void PlayScheduled(double dspTime);
    // Stops the clip and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip once on top of whatever plays; ends after its length.
    void PlayOneShot(const AudioClipPtr& c, float volumeScale = 1);
    // The clip (or a scheduled start) or a one-shot plays; false while paused.
    bool isPlaying() const;

    // Seconds into the clip. Written while stopped, it is where the next Play starts.
    float time() const;
    void SetTime(float seconds);
    int timeSamples() const;
    void SetTimeSamples(int samples);

    bool loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    float volume() const { return volume_; }
    void SetVolume(float v) { volume_ = Mathf::Clamp01(v); }
    // 0..3; 0 holds the position.
    float pitch() const { return pitch_; }
    void SetPitch(float p) { pitch_ = Mathf::Clamp(p, 0.0f, 3.0f); }
    // 0 = 2-D (no distance attenuation), 1 = fully 3-D.
    float spatialBlend() const { return spatialBlend_; }
    void SetSpatialBlend(float b) { spatialBlend_ = Mathf::Clamp01(b); }
    // 3-D gain falls linearly from 1 at minDistance to 0 at maxDistance.
    float minDistance() const { return minDistance_; }
    void SetMinDistance(float d) { minDistance_ = Mathf::Max(0.0f, d); }
    float maxDistance() const { return maxDistance_; }
    void SetMaxDistance(float d) { maxDistance_ = Mathf::Max(0.0f, d); }
    bool mute() const { return mute_; }
    void SetMute(bool on) { mute_ = on; }
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool on) { playOnAwake_ = on; }
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> g) { group_ = std::move(g); }

    // The gain the clip is heard with: volume, mute, the listener's master volume, the output
    // group's volume and the distance attenuation blended by spatialBlend. One-shots add their
    // volume scale.
    float effectiveVolume() const;

    // A temporary object at the position plays the clip once (fully 3-D) and is destroyed when
    // the clip ends.
    static void PlayClipAtPoint(const AudioClipPtr& c, const Vector3& position, float volume = 1);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    enum class State { Stopped, Scheduled, Playing };
    struct Voice {
        AudioClipPtr clip;
        float position = 0;
        float volumeScale = 1;
        std::uint64_t id = 0;
        std::uint32_t generation = 0;  // bumps on every (re)start or seek
    };
    bool CanPlay(const char* op) const;
    // The audio subsystem's per-frame step (real time).
    void Advance(double dspTime, float realDelta);

    AudioClipPtr clip_;
    State state_ = State::Stopped;
    Voice main_;
    std::vector<Voice> oneShots_;
    double scheduledAt_ = 0;
    float pendingTime_ = 0;
    bool paused_ = false;
    bool destroyWhenDone_ = false;
    bool registered_ = false;

    bool loop_ = false;
    float volume_ = 1;
    float pitch_ = 1;
    float spatialBlend_ = 0;
    float minDistance_ = 1;
    float maxDistance_ = 500;
    bool mute_ = false;
    bool playOnAwake_ = true;
    std::shared_ptr<AudioMixerGroup> group_;
};

}  // namespace engine
