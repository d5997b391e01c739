#pragma once
// The left-hand grip of a two-handed gun: a point "LeftHandGrip" under the fore-end that the
// player's left hand reaches for while the gun is shown, and a point "LeftHandHint" beside it for
// the elbow.

#include "engine/base/Math.h"

namespace engine {
class GameObject;
}

namespace content {

void AddLeftHandGrip(engine::GameObject& gun, const engine::Vector3& grip, const engine::Vector3& elbowHint);

}  // namespace content
