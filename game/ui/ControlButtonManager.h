#pragma once
// An axis set by HUD buttons (a throttle: 1 on press, 0 on release). The axis exists while the
// component is enabled.

#include <memory>
#include <string>

#include "engine/input/VirtualInput.h"
#include "engine/scene/SceneAll.h"

namespace Game {

class ControlButtonManager : public engine::Behaviour {
public:
    std::string AxisName = "Vertical";

    void SetAxis(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<engine::VirtualAxis> axis;
};

}  // namespace Game
