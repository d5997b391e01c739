#pragma once
// The guard that stops the airborne body from tunnelling through walls between two physics steps.
//
// Built so far: the previous position that teleports write first, so that a jump is not taken for
// a pass through a wall. The guard itself comes with the small player components.

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class DontGoThroughThings : public engine::Behaviour {
public:
    engine::Vector3 offset{0, 1, 0};
    engine::Vector3 previousPosition{0};

    void SetPrevPostion(const engine::Vector3& position) { previousPosition = position; }
    // The current position, without the offset.
    void SetPrevPostion() { previousPosition = transform()->position(); }
};

}  // namespace Players
}  // namespace Game
