#pragma once
// Cloth on capes and flags. The game only switches it on and off; nothing reads a simulated
// shape, so the component keeps its enabled flag and simulates nothing.

#include "engine/scene/Component.h"

namespace engine {

class Cloth : public Behaviour {};

}  // namespace engine
