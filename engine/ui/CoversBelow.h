#pragma once
// Marks an element that is meant to lie over what is drawn before it (a dialog or a pause panel
// over the HUD, a lock over a tile), and says why. The layout check leaves the pairs it makes with
// what lies below alone; within it, its own parts are checked as any screen's.

#include <string>

#include "engine/scene/Component.h"

namespace engine {

class CoversBelow : public Component {
public:
    std::string reason;
};

}  // namespace engine
