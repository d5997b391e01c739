#pragma once
// The weapon counter: a row of weapon models on a shelf, a camera mode that looks at the current
// one, and a push that slides the chosen model forward on the shelf and back again. It carries
// its own offers (legacy weapon names with damage, attack speed and prices) and does not sell
// through the shop.
//
// Nothing in the game calls InitCamera or DeInitShop yet; the counter's trigger in the Game
// scene is where they would be called from.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/ui/Graphic.h"
#include "game/core/WeaponEnums.h"
#include "game/core/WeaponNameList.h"

namespace Game {
class CameraMode;
class PlayerStoreProfile;
namespace Players {
class Player;
}

namespace Shop {

struct WeaponInSale {
    Weapons::WeaponNameList WeaponName = Weapons::WeaponNameList::None;
    Weapons::WeaponArchetype WeaponArchetype = Weapons::WeaponArchetype::Ranged;
    engine::Ptr<engine::GameObject> WeaponObject;   // the model on the shelf
    engine::Ptr<engine::GameObject> BulletsObject;  // the ammunition model
    float Damage = 0;
    float AttackSpeed = 0;
    int Price = 0;
    int BulletPrice = 0;
};

class AmmoShop : public engine::Behaviour {
public:
    // Within this of the goal a slide ends.
    static constexpr float Arrived = 0.1f;

    std::vector<WeaponInSale> Weapons;
    int PushStrength = -1;   // local x of a pushed model
    float PushSpeed = 0.1f;  // distance per frame
    int currentWeapIndex = 0;
    engine::Ptr<CameraMode> cameraMode;
    engine::Ptr<CameraMode> oldCameraMode;
    engine::Ptr<engine::Transform> oldCameraTarget;
    engine::Ptr<engine::GameObject> lastMovableObject;
    engine::Ptr<PlayerStoreProfile> playerProfile;
    engine::Ptr<Players::Player> playerController;
    engine::Color textColor{1, 1, 1, 1};

    // The camera manager's mode and target remembered; the counter's mode on (not fast), looking
    // at the current offer's model.
    void InitCamera();
    // The remembered target and mode back.
    void DeInitCamera();
    // The last pushed model slides back, and the camera goes back.
    void DeInitShop();
    // Slides the model's local x toward PushStrength (forward) or 0, PushSpeed per frame, until
    // within 0.1.
    void MoveWeapon(engine::GameObject* weapon, bool forward);
    // Stops the running slides and puts the model there at once.
    void MoveWeaponImmediatly(engine::GameObject* weapon, bool forward);

private:
    engine::Coroutine Slide(engine::Ptr<engine::GameObject> weapon, bool forward);
};

}  // namespace Shop
}  // namespace Game
