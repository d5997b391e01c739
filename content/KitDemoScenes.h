#pragma once
// The camera kit's demonstration scenes, registered beside the game's: an arena of primitives
// with a navigation mesh, the camera rig with every kit mode and preset, and per scene its menus
// and actors. `skyline --scene <name>` starts each.
//   "DummyDemo" (and "DummyDemoRTS", "DummyDemoRPG", "DummyDemoOrbit", "DummyDemoLookAt",
//   "DummyDemoFPS", "DummyDemoDebug"): a dummy character, started in that camera mode;
//   "DemoMain": the player's body; "MultiplayerDemo": three bodies to switch between;
//   "TestCustomInput": the outside-driven preset; "ZombieDemo": the wave, fired by a camera
//   event volume, with the way-point walker, score, health bar and splash; "MobileDemo": the
//   dummy under the kit's touch controls with a layout.

#include <string_view>
#include <vector>

namespace content {

namespace KitDemo {
struct Scene {
    std::string_view name;
    int buildIndex;
};
// Every demo scene, in registration order.
const std::vector<Scene>& Scenes();
inline constexpr std::string_view ZombieTemplate = "KitZombie";
inline constexpr std::string_view WormTemplate = "KitCaveWorm";
inline constexpr std::string_view SpawnVolume = "ZombieGate";
}  // namespace KitDemo

void RegisterKitDemoScenes();

}  // namespace content
