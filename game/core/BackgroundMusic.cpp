/*
 * Keeps one audio source alive across scenes and lets playClips decide whether it works through
 * the playlist. Awake and each scene load recompute that flag, and FixedUpdate polls the source
 * and calls PlayOther whenever it has fallen silent. The timed-quest methods use the same source,
 * setting its clip and loop flag directly and blocking the radio meanwhile.
 */
#include "game/core/BackgroundMusic.h"

#include "engine/base/Random.h"
#include "game/core/BaseProfile.h"
#include "game/core/RadioManager.h"
#include "game/core/SoundManager.h"
#include "game/core/SystemSettingsList.h"

namespace Game {

void BackgroundMusic::Awake() {
    if (!instance.Register(this)) return;  // a second one destroys its own object
    engine::DontDestroyOnLoad(gameObject());
    _thisAudio = GetComponent<engine::AudioSource>();
    if (!_thisAudio) _thisAudio = gameObject()->AddComponent<engine::AudioSource>();
    _thisAudio->SetPlayOnAwake(false);
    auto& sounds = SoundManager::Instance();
    _thisAudio->SetVolume(sounds.GetMusicValue());
    sounds.AddValueChangeByType(SoundManager::SoundType::Music, this, [this](float v) {
        if (auto* s = _thisAudio.get()) s->SetVolume(v * MusicVolumeFactor);
    });
    loadedToken = engine::SceneManager::sceneLoaded().AddBound(this, [this](engine::Scene&, engine::LoadSceneMode) { SceneLoaded(); });
    auto* active = engine::SceneManager::GetActiveScene();
    // The profile is read only in the menu, as the name test comes first; a missing value is
    // stored there as false.
    playClips = active && active->name() == "Menu" &&
                BaseProfile::ResolveValue<bool>(engine::ToString(SystemSettingsList::PerformanceDetected), false);
}

void BackgroundMusic::OnDestroy() {
    // The token is still 0 in an object that left Awake early as the second one, so there is
    // nothing to remove.
    if (loadedToken) engine::SceneManager::sceneLoaded().Remove(loadedToken);
    instance.Unregister(this);
}

void BackgroundMusic::SceneLoaded() {
    auto* active = engine::SceneManager::GetActiveScene();
    playClips = active && active->name() == "Menu" &&
                BaseProfile::ResolveValue<bool>(engine::ToString(SystemSettingsList::PerformanceDetected), false);
    // Silence is enough to go on: if playClips is set, the next FixedUpdate finds the source idle
    // and picks a new clip.
    if (auto* s = _thisAudio.get()) s->Stop();
}

void BackgroundMusic::FixedUpdate() {
    auto* s = _thisAudio.get();
    if (playClips && s && !s->isPlaying()) PlayOther();
}

void BackgroundMusic::PlayOther() {
    auto* s = _thisAudio.get();
    if (!s || Clips.empty()) return;
    const int count = static_cast<int>(Clips.size());
    int r = engine::Random::Range(0, count);
    // A repeat moves on to the next clip, wrapping at the end: with three clips, drawing index 2
    // again gives (2 + 1) % 3 = 0. A playlist of one simply repeats.
    if (Clips[static_cast<std::size_t>(r)] == lastPlayed) r = (r + 1) % count;
    lastPlayed = Clips[static_cast<std::size_t>(r)];
    s->SetClip(lastPlayed);
    s->Play();
}

void BackgroundMusic::PlayTimeQuestClip() {
    auto* radio = RadioManager::Instance();
    if (radio) {
        radio->DisableRadio();
        radio->BlockRadio = true;
    }
    auto* s = _thisAudio.get();
    if (!s) return;
    s->SetClip(TimeQuestClip);
    s->SetLoop(true);
    if (!s->isPlaying()) s->Play();
}

bool BackgroundMusic::PlaysTimeQuestClip() const {
    auto* s = _thisAudio.get();
    // The test for a set TimeQuestClip keeps an empty field from matching a source without a clip.
    return s && TimeQuestClip && s->clip() == TimeQuestClip && s->isPlaying();
}

void BackgroundMusic::StopTimeQuestClip() {
    if (auto* radio = RadioManager::Instance()) radio->BlockRadio = false;
    if (auto* s = _thisAudio.get()) {
        s->SetLoop(false);
        s->Stop();
    }
}

}  // namespace Game
