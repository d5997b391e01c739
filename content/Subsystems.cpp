#include "content/Subsystems.h"

#include "engine/input/InputSubsystem.h"
#include "engine/platform/PlatformSubsystem.h"
#include "engine/scene/World.h"
#include "engine/ui/Gui.h"

namespace content {

void InstallDefaultSubsystems() {
    engine::World::SetDefaultSubsystems([](engine::World& w) {
        // Devices are polled every frame, so "this frame" reads hold whoever reads first.
        w.Get<engine::InputSubsystem>();
        // Host messages arrive and the preference store flushes on pause and quit.
        w.Get<engine::PlatformSubsystem>();
        // Behaviours' immediate-mode GUI hooks run every frame, with or without a window.
        w.Get<engine::GuiSystem>();
    });
}

}  // namespace content
