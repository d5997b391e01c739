#pragma once
// The stars of a won level: all hidden when created, then the first n shown.

#include <vector>

#include "engine/scene/SceneAll.h"

namespace Game {

class WinnerStarsController : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::GameObject>> Stars;

    // Shows the first n stars (at most all) and hides the rest.
    void SetStarts(int n);

protected:
    void Awake() override { SetStarts(0); }
};

}  // namespace Game
