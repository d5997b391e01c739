#include "game/Registration.h"

namespace Game {

void RegisterAll() {
    RegisterCore();
    RegisterDamage();
    RegisterMissions();
    RegisterEconomy();
}

}  // namespace Game
