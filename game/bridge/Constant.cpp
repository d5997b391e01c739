#include "game/bridge/Constant.h"

#include "engine/platform/Host.h"

namespace Game {

void Constant::changeState(int state) { engine::Host::Current()->Call("changeState", {state}); }

void Constant::openVideo(std::function<void()> callback) {
    if (callback) callback();
}

void Constant::showTip(const std::string&) {}

}  // namespace Game
