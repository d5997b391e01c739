/*
 * Polling forwards to Input::BeginFrame; Install goes through the current world's Get.
 */
#include "engine/input/InputSubsystem.h"

#include "engine/input/Input.h"

namespace engine {

void InputSubsystem::Poll() { Input::BeginFrame(); }

void InputSubsystem::Install() { World::Current().Get<InputSubsystem>(); }

}  // namespace engine
