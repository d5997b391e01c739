/*
 * Runs the thirteen subsystem registrations one after another in a fixed order, core first and UI
 * last.
 */
#include "game/Registration.h"

namespace Game {

void RegisterAll() {
    RegisterCore();
    RegisterDamage();
    RegisterMissions();
    RegisterFactions();
    RegisterWeapons();
    RegisterPlayer();
    RegisterRagdolls();
    RegisterProgress();
    RegisterShop();
    RegisterCameraInput();
    RegisterVehicles();
    RegisterNpcTraffic();
    RegisterUi();
}

}  // namespace Game
