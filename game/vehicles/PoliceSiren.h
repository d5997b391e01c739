#pragma once
// Add-ons of vehicle templates: the police vehicle's roof lights, mini-map marks and siren while
// an AI driver sits in it; the forwarder that hands a child collider's collisions to its vehicle
// (a turret's, a trailer's). The robot car's toughness is CarTransformer's (DrivableVehicle.h).

#include <memory>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneAll.h"
#include "game/core/IInitable.h"
#include "game/core/SlowUpdateProc.h"

namespace Game {
namespace Vehicles {

class DrivableVehicle;
class DummyDriver;

// On the police vehicle's root, so the pool's take and return reach it. Off until a driver sits
// in it 0.2 s after the take; off again when he leaves or the vehicle goes back.
class PoliceSiren : public engine::Behaviour, public IInitable {
public:
    static constexpr float DriverCheckDelay = 0.2f;
    static constexpr int MarkFrames = 15;

    engine::Ptr<engine::GameObject> BlueLight;
    engine::Ptr<engine::GameObject> RedLight;
    engine::Ptr<engine::GameObject> BlueMark;
    engine::Ptr<engine::GameObject> RedMark;
    float ChangeLightTime = 0.5f;
    engine::Ptr<engine::AudioSource> SirenAudioSource;
    engine::AudioClipPtr SirenSound;
    bool working = false;
    bool activeRedLight = false;
    bool activeRedMark = false;
    std::unique_ptr<SlowUpdateProc> slowUpdateProc;
    engine::Ptr<Vehicles::DummyDriver> currentDummyDriver;

    void Init() override;
    void DeInit() override;
    void InitDummyDriver();

    ENGINE_MESSAGES(engine::Behaviour, {"InitDummyDriver", &PoliceSiren::InitDummyDriver})

protected:
    void Awake() override;
    void FixedUpdate() override;

private:
    void ChangeLight();
    engine::Coroutine MiniMapMarks();
};

// On a child collider of a vehicle: its collisions are the vehicle's.
class OnCollisionEnterRerouting : public engine::Behaviour {
public:
    engine::Ptr<DrivableVehicle> Reciever;

protected:
    void OnCollisionEnter(const engine::Collision& collision) override;
};

}  // namespace Vehicles
}  // namespace Game
