#include "game/player/PlayerSurfaceSensor.h"

#include "game/camera_input/UnderwaterEffect.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"

namespace Game {
namespace Players {

void PlayerSurfaceSensor::Awake() {
    SurfaceSensor::Awake();
    groundHeight = waterHeight;
    underwaterEffect = UnderwaterEffect::Instance();
}

// A body made before the camera rig finds the look once the scene stands.
void PlayerSurfaceSensor::Start() {
    SurfaceSensor::Start();
    if (!underwaterEffect) underwaterEffect = UnderwaterEffect::Instance();
}

void PlayerSurfaceSensor::FixedUpdate() {
    CheckSurface();
    if (Player* p = player.get()) {
        const PlayerInteractionsManager* hub = PlayerInteractionsManager::Instance();
        if (hub && hub->inVehicle) p->CheckDrowning();
    }
    if (UnderwaterEffect* look = underwaterEffect.get(); look && (AboveWater() || InWater()))
        look->SetDepth(waterHeight);
}

}  // namespace Players
}  // namespace Game
