#pragma once
// The shot presentation: the muzzle flash light and the shot particles of each shot kind, and the
// bullet traces. Scene singletons move to the muzzle and emit there, so nothing is made per shot.

#include <vector>

#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "game/core/WeaponEnums.h"

namespace Game {
namespace Weapons {

// A group of particle systems (its children) that emits one particle each where it is sent.
class GunSFX : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::ParticleSystem>> emmiters;

    // Moves there, faces the direction, one particle per emitter.
    void Emit(const engine::Vector3& position, const engine::Vector3& direction);

protected:
    void Awake() override;
};

class TraceSFX : public GunSFX {
public:
    // Null when the scene has none.
    static TraceSFX* Instance() { return instance.Get(); }

protected:
    void Awake() override {
        GunSFX::Awake();
        instance.Register(this);
    }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<TraceSFX> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

class WeaponManager : public engine::Behaviour {
public:
    engine::Ptr<engine::Light> FlashLight;
    engine::Ptr<GunSFX> GunShotSfx;
    engine::Ptr<GunSFX> LaserShotSfx;
    engine::Ptr<GunSFX> AlternativeLaserShotSfx;
    bool DoFlash = true;
    float FlashDuration = 0.1f;
    engine::Ptr<engine::GameObject> chooseWeaponPanel;
    float flashTimeout = 0;
    bool isFlashing = false;

    // Null when the scene has none.
    static WeaponManager* Instance() { return instance.Get(); }

    // On every gun shot: the flash light at the muzzle for FlashDuration, the kind's particle
    // group at the muzzle facing along it.
    void StartShootSFX(engine::Transform* muzzle, ShotSFXType type);
    // AlternativeLaser and Laser have their own groups; every other kind the gun group.
    GunSFX* GetShotSFX(ShotSFXType type) const;
    void StopShootSFX();
    // Stops, and the light returns under the manager.
    void ResetShootSFX();
    // On every pellet of a gun with a tracer: the trace group at the muzzle facing along the
    // shot (the template and the length do not change the look).
    static void StartTraceSfx(engine::Transform* parent, const engine::Template* traceSfx,
                              const engine::Vector3& shootDirection, float traceLength);
    // Hides the weapon-choice panel; with the HUD up, the game resumes.
    void CloseWeaponPanel();

protected:
    void Awake() override;
    void OnDestroy() override { instance.Unregister(this); }
    // The flash runs out.
    void Update() override;

private:
    static inline engine::SceneSingleton<WeaponManager> instance{{.missing = engine::WhenMissing::ReturnNull}};
};

}  // namespace Weapons
}  // namespace Game
