/*
 * Registers the enums of input, controls, camera modes, config values, camera events and vehicles
 * with the engine, all from one call that keeps no state of its own.
 */
#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/camera_input/CameraEvent.h"
#include "game/camera_input/CameraManager.h"
#include "game/camera_input/Config.h"
#include "game/camera_input/Controls.h"
#include "game/camera_input/InputManager.h"
#include "game/camera_input/KitInputPresets.h"
#include "game/camera_input/TouchControls.h"
#include "game/core/VehicleType.h"

namespace Game {

void RegisterCameraInput() {
    engine::RegisterEnum<InputType>();
    engine::RegisterEnum<InputGroup>();
    engine::RegisterEnum<InputPreset>();
    engine::RegisterEnum<ControlsType>();
    engine::RegisterEnum<VehicleType>();
    engine::RegisterEnum<Modes::Type>();
    engine::RegisterEnum<Config::ConfigValue>();
    // EventType brings its names through the EnumTableOf overload beside it in CameraEvent.h, as
    // Modes::Type does in CameraManager.h.
    engine::RegisterEnum<Events::EventType>();
    engine::RegisterEnum<MousePanRotDirection>();
    engine::RegisterEnum<MoveMethod>();
    engine::RegisterEnum<ControlType>();
    engine::RegisterEnum<ControlSide>();
    engine::RegisterEnum<MobileControls::Layout>();
}

}  // namespace Game
