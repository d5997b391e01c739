/*
 * Keeps the exit-request event inside a PlainSingleton struct, so raiser and subscriber reach the
 * same event object.
 */
#include "game/core/VehicleExit.h"

#include "engine/scene/Singleton.h"

namespace Game {

namespace {
struct VehicleExitEvents {
    engine::Event<bool> requested;
};
}  // namespace

engine::Event<bool>& VehicleExit::Requested() { return engine::PlainSingleton<VehicleExitEvents>().requested; }

}  // namespace Game
