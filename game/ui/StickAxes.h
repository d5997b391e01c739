#pragma once
// The virtual axes a touch stick or pad writes.

#include <memory>
#include <string>

#include "engine/input/VirtualInput.h"
#include "game/ui/WidgetTypes.h"

namespace Game {

// Made and registered on enable for the axes the control uses, taken out on disable; an axis the
// control does not use stays unmade and nothing is written to it.
class StickAxes {
public:
    void Register(AxisOption use, const std::string& horizontalName, const std::string& verticalName);
    void Remove();
    void Write(float x, float y) const;

private:
    std::shared_ptr<engine::VirtualAxis> horizontal;
    std::shared_ptr<engine::VirtualAxis> vertical;
};

}  // namespace Game
