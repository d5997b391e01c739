#pragma once
// The reload button: shown only while a reload makes sense (the player body active, not swimming,
// on the ground, not walking to a car, holding a gun that is not reloading, whose cartridge is not
// full and that has rounds to load or endless ammunition); its click reloads the current gun.

#include "engine/scene/SceneAll.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/weapons/Weapon.h"

namespace Game {

class ReloadButton : public engine::Behaviour {
public:
    // The HUD object shown or hidden (scene value).
    engine::Ptr<engine::GameObject> Button;

    // Whether the button is shown for this body and gun.
    static bool ShouldShow(const Players::Player* player, const Players::AnimationController* animation,
                           const Weapons::WeaponController* weapons);
    // Asks the current gun to reload.
    void Reload();

protected:
    void Start() override;
    void Update() override;

private:
    void Show(bool on);

    engine::Ptr<Players::Player> player;
    engine::Ptr<Weapons::WeaponController> weaponController;
    engine::Ptr<Players::AnimationController> animationController;
    bool isActive = false;
};

}  // namespace Game
