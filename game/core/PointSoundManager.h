#pragma once
// Short positional sounds by kind (hits, landings, horns, pick-ups...), played on pooled sound
// objects that go back to their pool when the clip ends. The volume follows the game-sound
// volume, so a pause silences sounds started while paused.

#include <deque>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/scene/Templates.h"

namespace Game {

enum class TypeOfSound : int {
    None = -1,
    Explosion = 0,
    hit = 1,
    CarHit = 2,
    CarHitHuman = 3,
    CarHitCar = 4,
    Klaxon = 5,
    StrongCarHit = 6,
    KickHumen = 7,
    KickCar = 8,
    KickObj = 9,
    NormalLanding = 10,
    HardLanding = 11,
    RopeShoot = 12,
    Mech = 13,
    TransformationMain = 14,
    GetAchievment = 15,
    GetCollectionItem = 16,
};

constexpr auto EnumTableOf(TypeOfSound) {
    using T = TypeOfSound;
    return engine::MakeEnumTable<T>("Game.TypeOfSound", {
        {"None", T::None}, {"Explosion", T::Explosion}, {"hit", T::hit}, {"CarHit", T::CarHit},
        {"CarHitHuman", T::CarHitHuman}, {"CarHitCar", T::CarHitCar}, {"Klaxon", T::Klaxon},
        {"StrongCarHit", T::StrongCarHit}, {"KickHumen", T::KickHumen}, {"KickCar", T::KickCar},
        {"KickObj", T::KickObj}, {"NormalLanding", T::NormalLanding}, {"HardLanding", T::HardLanding},
        {"RopeShoot", T::RopeShoot}, {"Mech", T::Mech}, {"TransformationMain", T::TransformationMain},
        {"GetAchievment", T::GetAchievment}, {"GetCollectionItem", T::GetCollectionItem},
    });
}

class PointSoundManager : public engine::Behaviour {
public:
    struct AudioClipConfig {
        std::string name;
        const engine::Template* specificPointSound = nullptr;  // none: the default template
        engine::AudioClipPtr clip;
        float volume = 1;
        TypeOfSound type = TypeOfSound::None;
    };

    const engine::Template* pointSound = nullptr;          // pooled object with a source
    const engine::Template* SamplePointSound3D = nullptr;  // the same, fully 3-D
    float Volume = 1;
    std::vector<AudioClipConfig> AudioClips;

    // What was asked to play with a config or clip, in order (the last 32), so a scene can be checked.
    struct Played {
        engine::Vector3 Position{0};
        TypeOfSound Type = TypeOfSound::None;
        std::string Name;  // for sounds asked for by name
        std::string Clip;
        float Volume = 0;
    };
    std::deque<Played> PlayedSounds;

    // The registered manager; without one logs "PointSoundManager is no initialized" and gives null.
    static PointSoundManager* Instance() { return instance.Get(); }
    static PointSoundManager* Registered() { return instance.Registered(); }

    // A config of the type, chosen uniformly; "Wrong type" when none has it.
    void PlaySoundAtPoint(const engine::Vector3& position, TypeOfSound type);
    // The last config of that name; "Wrong sound name" when none has it.
    void PlaySoundAtPoint(const engine::Vector3& position, const std::string& soundName);
    void PlaySoundAtPoint(const engine::Vector3& position, const engine::AudioClipPtr& clip, float soundVolume);
    void PlayCustomClipAtPoint(const engine::Vector3& position, const engine::AudioClipPtr& clip,
                               const engine::Template* specificPointSound = nullptr);
    void Play3DSoundOnPoint(const engine::Vector3& position, const engine::AudioClipPtr& clip);

    float CurrentVolume() const { return currentVolume; }

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Play(const engine::Vector3& position, const engine::AudioClipPtr& clip, float volume,
              const engine::Template* on, Played record);
    void PlayConfig(const engine::Vector3& position, const AudioClipConfig& config, Played record);

    float currentVolume = 1;
    static inline engine::SceneSingleton<PointSoundManager> instance{
        {.missing = engine::WhenMissing::LogError, .missingText = "PointSoundManager is no initialized"}};
};

// Animation-state sounds: entering the state plays the clip (or a random clip of the kind) at
// the animated object's position.
class PlaySoundOnAnimation : public engine::StateMachineBehaviour {
public:
    engine::AudioClipPtr sound;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
};

class PlaySoundTypeOnAnimation : public engine::StateMachineBehaviour {
public:
    TypeOfSound soundType = TypeOfSound::None;
    void OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int layerIndex) override;
};

}  // namespace Game
