/*
 * Each poll starts an input frame; Install goes through the current world.
 */
#include "engine/input/InputSystem.h"

#include "engine/input/Input.h"

namespace engine {

void InputSystem::Poll() { Input::BeginFrame(); }

void InputSystem::Install() { World::Current().Get<InputSystem>(); }

}  // namespace engine
