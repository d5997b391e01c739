#include "game/bridge/Constant.h"

#include "engine/platform/Host.h"

namespace Game {

void Constant::changeState(int state) { engine::Host::Current()->Call("changeState", {state}); }

}  // namespace Game
