#pragma once
// A scripted sequence (a fade, a walk to a spot, a fixed camera) that lower layers start: the
// metro's stations play one on the way down and one on the way up. The missions' cutscene
// manager implements it; a station holds its manager's component and reaches it through here.

#include <functional>

#include "engine/scene/SceneAll.h"

namespace Game {

class ICutscene {
public:
    using Callback = std::function<void()>;

    // Starts the sequence: `endCallback` when it has run to its end, `forcedCallback` when it
    // was aborted (a frame ran out of time, the player died).
    virtual void Init(Callback endCallback, Callback forcedCallback) = 0;
    // A sequence is running.
    virtual bool Inited() const = 0;

protected:
    ~ICutscene() = default;
};

// The cutscene a component stands for, or none when it is not one.
inline ICutscene* AsCutscene(engine::Component* component) { return dynamic_cast<ICutscene*>(component); }

}  // namespace Game
