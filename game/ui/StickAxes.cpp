/*
 * Creates up to two virtual axes, feeds them and withdraws them. A null pointer marks an axis that
 * is unused or already removed, so Write skips it.
 */
#include "game/ui/StickAxes.h"

namespace Game {

void StickAxes::Register(AxisOption use, const std::string& horizontalName, const std::string& verticalName) {
    if (UsesHorizontal(use)) {
        horizontal = std::make_shared<engine::VirtualAxis>(horizontalName);
        engine::VirtualInput::RegisterVirtualAxis(horizontal);
    }
    if (UsesVertical(use)) {
        vertical = std::make_shared<engine::VirtualAxis>(verticalName);
        engine::VirtualInput::RegisterVirtualAxis(vertical);
    }
}

// Resetting the pointers after removal makes a second Remove, or a late Write, do nothing.
void StickAxes::Remove() {
    if (horizontal) horizontal->Remove();
    if (vertical) vertical->Remove();
    horizontal.reset();
    vertical.reset();
}

void StickAxes::Write(float x, float y) const {
    if (horizontal) horizontal->Update(x);
    if (vertical) vertical->Update(y);
}

}  // namespace Game
