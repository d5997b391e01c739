#include "game/Registration.h"

namespace Game {

void RegisterAll() {
    RegisterCore();
}

}  // namespace Game
