#include "content/Subsystems.h"

#include "engine/input/InputSystem.h"
#include "engine/platform/PlatformSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

namespace content {

void InstallDefaultSubsystems() {
    engine::World::SetDefaultSubsystems([](engine::World& w) {
        // Devices are polled every frame, so "this frame" reads hold whoever reads first.
        w.Get<engine::InputSystem>();
        // Host messages arrive and the preference store flushes on pause and quit.
        w.Get<engine::PlatformSystem>();
        // Behaviours' immediate-mode GUI hooks run every frame, with or without a window.
        w.Get<engine::GuiSystem>();
    });
}

}  // namespace content
