#pragma once
// An ambient zone: loops that fade in around the player and out when the player leaves. Sphere
// zones follow the distance, box zones their trigger on the "AmbiantSound" layer (enabled only
// while the player is within 20 m of it). Zones may nest: a zone mutes while one inside it plays.
//
// Every loop plays at the zone volume (the game-sound volume, which a pause sets to 0) x its own
// CurrentVolume; a change of the zone volume reaches every loop at once, so a pause silences them
// all, and the fade's target is zone volume x MinVolume or MaxVolume.

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/time/Coroutine.h"

namespace Game {

class AmbientSoundPoint : public engine::Behaviour {
public:
    enum class ZoneType { Sphere = 0, Box = 1 };
    struct AmbientPoint {
        std::string Name;
        engine::Ptr<engine::AudioSource> AudioSource;
        std::shared_ptr<engine::AudioMixer> AudioMixer;
        float CurrentVolume = 0;
        engine::AudioClipPtr AmbientSound;
        float MaxVolume = 1, MinVolume = 0;
    };

    static constexpr const char* AmbiantSoundLayerName = "AmbiantSound";
    static constexpr const char* PointsParetName = "AudioSorses";
    static constexpr float MuteLerpSpeed = 0.5f;
    static constexpr float DetectTimeOut = 0.5f;
    static constexpr float MuteLerpSensitivity = 0.9f;
    static constexpr float SwithOfset = 20;

    ZoneType CurrZoneType = ZoneType::Sphere;
    float SwitchingDistance = 10;
    engine::Vector3 BoxRect{0};
    const engine::Template* AmbiantPointPrefab = nullptr;
    std::vector<AmbientPoint> AmbientPoints;
    bool IsPlaing = false;
    engine::Color GizmosColor{0, 1, 1, 1};
    static inline bool AllGizmos = false;

    bool Muting() const { return muting; }
    float ZoneVolume() const { return zoneVolume; }
    bool Inited() const { return inited; }
    engine::BoxCollider* Trigger() const { return trigger.get(); }

protected:
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

private:
    void Init();
    engine::Coroutine Detect();
    engine::Coroutine SoftStop();
    void StartLoops();
    void StopLoops();
    void ApplyVolumes();
    // One fade pass; true when a point reached its target.
    bool FadePass(bool towardMin);

    int layer = -1;
    float zoneVolume = 1;
    bool muting = true;
    bool inited = false;
    engine::Ptr<engine::Transform> player;
    std::vector<engine::Ptr<AmbientSoundPoint>> zones;  // in its children, itself included
    engine::Ptr<engine::BoxCollider> trigger;
};

}  // namespace Game
