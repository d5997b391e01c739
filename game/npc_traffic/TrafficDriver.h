#pragma once
// The driver that steers a traffic car along the road graph.
//
// Built so far: the component itself, which a vehicle sends back to its pool when the player
// takes the wheel and which keeps a vehicle from leaving the active sectors on its own. Driving
// along the roads comes with the traffic driver.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Traffic {

class TrafficDriver : public engine::Behaviour {};

}  // namespace Traffic
}  // namespace Game
