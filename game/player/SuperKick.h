#pragma once
// The super kick: a component in the player body's hierarchy that the super-kick item switches on
// and off. The kick itself comes with the ability slots.

#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

class SuperKick : public engine::Behaviour {
public:
    // A kick is under way; vehicle entry waits for it.
    static inline bool isInKickState = false;
    // The HUD's kick button (the player swap hands it from body to body).
    engine::Ptr<engine::GameObject> SuperKickButton;
};

}  // namespace Players
}  // namespace Game
