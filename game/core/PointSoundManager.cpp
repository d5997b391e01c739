/*
 * Picks a clip by kind, by name or directly and plays it at a point on a pooled sound object. The
 * public play calls end in Play, which logs the request, borrows a copy from PoolManager, starts
 * its AudioSource and books its timed return. They share currentVolume, which Awake computes from
 * the game-sound setting and a listener keeps up to date, so Awake has to run first. The two
 * animation behaviours only pass the animated object's position on to the registered manager.
 */
#include "game/core/PointSoundManager.h"

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Random.h"
#include "game/core/PoolManager.h"
#include "game/core/SoundManager.h"

namespace Game {

void PointSoundManager::Awake() {
    instance.Register(this);
    auto& sounds = SoundManager::Instance();
    currentVolume = sounds.GetSoundValue() * Volume;
    // Volume is multiplied in only here and above, so a change to it at run time is not heard
    // until the game-sound setting next changes.
    sounds.AddValueChangeByType(SoundManager::SoundType::GameSound, this, [this](float v) { currentVolume = v * Volume; });
}

void PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, TypeOfSound type) {
    std::vector<const AudioClipConfig*> matches;
    for (const auto& c : AudioClips)
        if (c.type == type) matches.push_back(&c);
    if (matches.empty()) {
        engine::Debug::LogError("Wrong type");
        return;
    }
    const auto* config = matches[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(matches.size())))];
    // The clip name and volume of the record stay blank here because Play fills them in with what
    // it is given.
    PlayConfig(position, *config, {position, type, {}, {}, 0});
}

void PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, const std::string& soundName) {
    const AudioClipConfig* found = nullptr;
    for (const auto& c : AudioClips)
        if (c.name == soundName) found = &c;
    if (!found) {
        engine::Debug::LogError("Wrong sound name");
        return;
    }
    PlayConfig(position, *found, {position, TypeOfSound::None, soundName, {}, 0});
}

void PointSoundManager::PlaySoundAtPoint(const engine::Vector3& position, const engine::AudioClipPtr& clip, float soundVolume) {
    Play(position, clip, currentVolume * soundVolume, nullptr, {position, TypeOfSound::None, {}, {}, 0});
}

void PointSoundManager::PlayCustomClipAtPoint(const engine::Vector3& position, const engine::AudioClipPtr& clip,
                                              const engine::Template* specificPointSound) {
    Play(position, clip, currentVolume, specificPointSound, {position, TypeOfSound::None, {}, {}, 0});
}

void PointSoundManager::Play3DSoundOnPoint(const engine::Vector3& position, const engine::AudioClipPtr& clip) {
    Play(position, clip, currentVolume, SamplePointSound3D, {position, TypeOfSound::None, {}, {}, 0});
}

void PointSoundManager::PlayConfig(const engine::Vector3& position, const AudioClipConfig& config, Played record) {
    // The factors multiply: game sound 0.5, manager Volume 1 and config volume 0.8 give 0.4.
    Play(position, config.clip, currentVolume * config.volume, config.specificPointSound, std::move(record));
}

void PointSoundManager::Play(const engine::Vector3& position, const engine::AudioClipPtr& clip, float volume,
                             const engine::Template* on, Played record) {
    record.Clip = clip ? clip->name() : std::string();
    record.Volume = volume;
    // Recorded before the checks below, so a request without a clip, a template or a pooled copy
    // still shows in PlayedSounds; a 33rd entry drops the oldest.
    PlayedSounds.push_back(std::move(record));
    if (PlayedSounds.size() > 32) PlayedSounds.pop_front();
    if (!clip) return;
    const engine::Template* prefab = on ? on : pointSound;
    if (!prefab) return;
    auto* pools = PoolManager::Instance();
    engine::GameObject* copy = pools->GetFromPool(*prefab, position, engine::Quat::Identity());
    if (!copy) return;
    auto* source = copy->GetComponent<engine::AudioSource>();
    if (!source) {
        // Handed back at once: the delayed return below is not reached, and the copy would stay
        // out of the pool.
        pools->ReturnToPool(copy);
        return;
    }
    source->SetClip(clip);
    source->SetVolume(volume);
    source->Play();
    pools->ReturnToPoolWithDelay(copy, clip->length());
}

void PlaySoundOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    auto* manager = PointSoundManager::Instance();
    if (!manager) return;
    manager->PlayCustomClipAtPoint(animator.transform()->position(), sound);
}

void PlaySoundTypeOnAnimation::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo&, int) {
    auto* manager = PointSoundManager::Instance();
    if (!manager) return;
    manager->PlaySoundAtPoint(animator.transform()->position(), soundType);
}

}  // namespace Game
