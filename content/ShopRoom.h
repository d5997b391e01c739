#pragma once
// The shop's preview room, the "ShopRoom" scene loaded on top of the game: its root "ShopRoom"
// (the room's ShopObject) holds the floor and backdrop, the mannequin "PreviewDummy" on the
// humanoid rig, the stands for the dummy and the items (one transform per preview position, each
// stand on the turntable), and the preview camera "PreviewCamera". Everything in it is on the
// room's own layer, which only its camera draws. "PreviewManager" ties it to the game's shop.

#include <string_view>

namespace content {

// Builds the room in the scene being loaded.
void BuildShopRoomScene();

namespace ShopRoom {
inline constexpr std::string_view Root = "ShopRoom";
inline constexpr std::string_view Dummy = "PreviewDummy";
inline constexpr std::string_view Camera = "PreviewCamera";
inline constexpr std::string_view Controller = "PreviewDummy";  // the mannequin's animator controller
// Far below the city, out of every game camera's way.
inline constexpr float Depth = -400;
}  // namespace ShopRoom

}  // namespace content
