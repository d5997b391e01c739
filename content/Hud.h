#pragma once
// The touch HUD, the menu's panels and the host bridge as content builds them.
//
// The Game scene's HUD root "UI" holds the event system and the canvas "UI/Canvas" (UIGame and
// the HUD's panel manager). Its panels are "Game" (the playing HUD: displays, the pause button, the
// tooltip and "Controls"), "Pause", "Loose" and "Win"; the shared yes/no question sits on top.
// "UI/Canvas/Game/Controls" carries the control-panel manager and the menu panel manager of the
// control panels: "Character" (sub-panels "OnGroundControls" and "FlyControls"), "OnFoot",
// "OnFly", "Car", "Bike", "Moto", "Tank", "Copter", "Mech", "Parachute" and "DropShip". Every panel
// animates with the "MenuPanel" controller (bool "Open") on unscaled time.

namespace engine {
class GameObject;
}
namespace Game {
class LoadSceneController;
}

namespace content {

// The "MenuPanel" animator controller and the "RewardNode" template.
void RegisterHud();

// The bridge of a scene: an object "Constant" with test mode off and the "RewardNode" template.
void AddBridge();

// The Game scene's HUD.
void BuildGameHud();

// The menu's canvas: a main panel and the level panel the menu opens after a level (its level
// buttons come with the menu content).
void BuildMenuUi();

// A screen that covers the HUD while shown (pause, results, the yes/no question, the death
// screen): a canvas of its own sorted above every HUD canvas (the shop's and quests' buttons and
// texts among them), so it is drawn over them and takes the taps where it lies.
inline constexpr int CoveringSortingOrder = 50;
void CoverHud(engine::GameObject& screen);

// Sizes the HUD is laid out for (the canvas scales from them, matching width and height).
inline constexpr float HudReferenceWidth = 1280;
inline constexpr float HudReferenceHeight = 720;

}  // namespace content
