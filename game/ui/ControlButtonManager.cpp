/*
 * Creates and registers the axis on enabling, reading AxisName only then; values set while
 * disabled are dropped, as no axis exists.
 */
#include "game/ui/ControlButtonManager.h"

namespace Game {

void ControlButtonManager::OnEnable() {
    axis = std::make_shared<engine::VirtualAxis>(AxisName);
    engine::VirtualInput::RegisterVirtualAxis(axis);
}

void ControlButtonManager::OnDisable() {
    if (axis) axis->Remove();
    axis.reset();
}

void ControlButtonManager::SetAxis(float value) {
    if (axis) axis->Update(value);
}

}  // namespace Game
