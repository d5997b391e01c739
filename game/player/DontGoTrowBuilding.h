#pragma once
// A trigger inside a building that puts the player's body back out: entered by a collider tagged
// "Player", it walks from the body's place in random steps of 5 to 9 m until a ray from 10 m
// above the step meets outdoor ground (layer 8), and places the body 1 m above that point. The
// 131st try is taken whatever it meets; a try over empty space is turned down like any other, and
// when even the last meets nothing the body stays where it is.

#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class DontGoTrowBuilding : public engine::Behaviour {
public:
    static constexpr int OutdoorGroundLayer = 8;
    static constexpr int MaxRejectedTries = 130;

protected:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace Players
}  // namespace Game
