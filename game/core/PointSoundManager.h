#pragma once
// Short positional sounds by kind (hits, landings, horns...), played on pooled sound objects.
//
// Built so far: the kinds and the calls the vehicles make, each remembered in order (the last
// 32) so the scene can be checked; the clips and their sound objects come with the sound
// system.

#include <deque>
#include <string>

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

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
    struct Played {
        engine::Vector3 Position{0};
        TypeOfSound Type = TypeOfSound::None;
        std::string Name;  // for sounds asked for by name
    };
    std::deque<Played> PlayedSounds;

    // The registered manager; without one logs "PointSoundManager is no initialized" and gives null.
    static PointSoundManager* Instance() { return instance.Get(); }

    void PlaySoundAtPoint(const engine::Vector3& position, TypeOfSound type) { Remember({position, type, {}}); }
    void PlaySoundAtPoint(const engine::Vector3& position, const std::string& soundName) {
        Remember({position, TypeOfSound::None, soundName});
    }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    void Remember(Played p) {
        PlayedSounds.push_back(std::move(p));
        if (PlayedSounds.size() > 32) PlayedSounds.pop_front();
    }
    static inline engine::SceneSingleton<PointSoundManager> instance{
        {.missing = engine::WhenMissing::LogError, .missingText = "PointSoundManager is no initialized"}};
};

}  // namespace Game
