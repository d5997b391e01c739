/*
 * Drives playback for a world's sources and passes the result to a backend. AdvancePlayback moves
 * the play positions by real time and destroys finished temporary objects; SubmitFrame then turns
 * the sources' state into a flat list of voices plus the listener's pose. The backend reports
 * nothing back, so timing is the same whichever one runs. The static listener and clock functions
 * at the end read and write the current world's state.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Clock.h"
#include "engine/time/Time.h"

namespace engine {

AudioSystem::AudioSystem() : backend_(AudioBackend::Make()) {}
AudioSystem::~AudioSystem() = default;

void AudioSystem::Add(AudioSource* s) { sources_.Add(s); }
void AudioSystem::Remove(AudioSource* s) { sources_.Remove(s); }
void AudioSystem::Add(AudioListener* l) { listeners_.Add(l); }
void AudioSystem::Remove(AudioListener* l) { listeners_.Remove(l); }

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> b) {
    // An empty list stops whatever the old backend still plays before it is replaced.
    if (backend_) backend_->Submit({}, {});
    // Null becomes the null backend, so SubmitFrame can use backend_ without a check.
    backend_ = b ? std::move(b) : AudioBackend::MakeNull();
}

void AudioSystem::AdvancePlayback() {
    double dsp = AudioSettings::dspTime();
    float dt = Time::unscaledDeltaTime();
    auto list = sourceWalk_.Borrow();
    // Walking a copy keeps the loop valid if destroying an object takes its source out of
    // sources_.
    sources_.SnapshotTo(*list);
    for (AudioSource* s : *list) {  // nothing below calls game code
        if (!paused) s->Advance(dsp, dt);
        if (s->destroyWhenDone_ && s->state_ == AudioSource::State::Stopped && s->oneShots_.empty()) {
            // Cleared so that later frames do not ask to destroy the same object again.
            s->destroyWhenDone_ = false;
            Destroy(s->gameObject());
        }
    }
}

void AudioSystem::SubmitFrame() {
    if (backend_->kind() == AudioBackendKind::Null) return;
    AudioListenerFrame ear;
    // Without a listener the ear stays at the origin with no rotation.
    if (AudioListener* l = listener()) {
        ear.position = l->transform()->position();
        ear.rotation = l->transform()->rotation();
    }
    std::vector<AudioVoiceFrame> voices;
    for (AudioSource* s : sources_) {
        if (!s->isActiveAndEnabled()) continue;
        float gain = s->effectiveVolume();
        // Panning is either on or off, from a blend of 0.5 up, while the distance gain follows the
        // blend smoothly.
        bool spatial = s->spatialBlend() >= 0.5f;
        Vector3 pos = s->transform()->position();
        bool held = s->paused_ || paused;
        // Held voices are still sent, marked paused, because leaving them out would stop them. A
        // scheduled start is not sent until Advance makes it playing.
        if (s->state_ == AudioSource::State::Playing && s->main_.clip)
            voices.push_back({s->main_.id, s->main_.generation, s->main_.clip, s->main_.position, s->loop(), held, gain,
                              s->pitch(), spatial, pos});
        // One-shots do not loop even when the source does, and scale its gain: 0.5 times a scale
        // of 0.4 gives 0.2.
        for (auto& v : s->oneShots_)
            voices.push_back({v.id, v.generation, v.clip, v.position, false, held, gain * v.volumeScale, s->pitch(),
                              spatial, pos});
    }
    backend_->Submit(ear, voices);
}

// ---------------------------------------------------------------- listener and clock

float AudioListener::volume() { return World::Current().Get<AudioSystem>().masterVolume; }
void AudioListener::SetVolume(float v) { World::Current().Get<AudioSystem>().masterVolume = Mathf::Clamp01(v); }
bool AudioListener::pause() { return World::Current().Get<AudioSystem>().paused; }
void AudioListener::SetPause(bool on) { World::Current().Get<AudioSystem>().paused = on; }

void AudioListener::OnEnable() { World::Current().Get<AudioSystem>().Add(this); }
void AudioListener::OnDisable() {
    if (auto* s = World::Current().Find<AudioSystem>()) s->Remove(this);
}

double AudioSettings::dspTime() { return World::Current().clock().unscaledTime; }

}  // namespace engine
