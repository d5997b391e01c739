#pragma once
// A vehicle's request that the player get out of it now (a walking machine that wades into deep
// water puts its driver out): raised by the vehicle, answered by the vehicle-entry hub, which
// subscribes bound to itself. The argument is the hub's "forced" flag. One per world.

#include "engine/base/Event.h"

namespace Game {

class VehicleExit {
public:
    static engine::Event<bool>& Requested();
};

}  // namespace Game
