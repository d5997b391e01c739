#pragma once
// What the game tells its HUD, and the HUD tells the game, so that nothing below game/ui
// includes a HUD header.
//
// The rule: a layer below the HUD that wants a widget to show something raises a notice here and
// never calls the widget. The HUD's widgets subscribe in their creation hooks, each bound to
// itself (a destroyed widget never hears, so nothing of an unloaded scene is called), and the one
// the notice is for (the scene's mini-map, the scene's banner, the named panel manager, the HUD
// root) does what the caller used to do. A notice is an engine::Event dispatched at once: when the
// raise returns the widget has acted, at the same point of the frame as a direct call did.
//
// Two moments go the other way: the HUD root raises its pause panel's opening and its exit to the
// menu here, and the game's savers listen to these instead of to the HUD.
//
// One set of notices per world (a fresh one after World::Reset).

#include <functional>
#include <string>

#include "engine/base/Event.h"
#include "engine/base/Object.h"
#include "game/core/VehicleType.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Game {

class MenuPanelManager;
namespace Players {
class PlayerSetuperHelper;
}

class HudNotices {
public:
    // A player body's set-up, as the HUD's part of it reads it.
    struct BodySetUp {
        Players::PlayerSetuperHelper* body = nullptr;  // the new body's parts
        engine::GameObject* hud = nullptr;             // the HUD root the set-up works on (may be null)
    };

    // The world's notices.
    static HudNotices& Get();

    // ---- to the HUD
    // The mini-map follows this object from now on (null: nothing) / the current player's body.
    engine::Event<engine::GameObject*> MiniMapTarget;
    engine::Event<> MiniMapTargetReset;
    // The warning banner shows this message (while it shows, the first message stays) / hides.
    engine::Event<const std::string&> DangerShown;
    engine::Event<> DangerHidden;
    // This panel manager opens this panel.
    engine::Event<const engine::Ptr<MenuPanelManager>&, engine::Animator*> PanelOpenRequested;
    // Raised where a body's managers are set up, after the camera and the mini-map follow it: the
    // HUD hands its stat-upgrade panels to the upgrade manager.
    engine::Event<const BodySetUp&> PlayerBodyManagersSetUp;
    // Raised last in a body's UI set-up, after the body took the HUD's widgets: the HUD shows the
    // transform buttons the body's abilities call for and the get-in and get-out buttons.
    engine::Event<const BodySetUp&> PlayerBodySetUp;
    // The mini-map goes to full screen (true) or back to its corner (false).
    engine::Event<bool> MiniMapSizeChanged;
    // The metro's entry has ended: the HUD opens the metro panel unless the player is dead.
    engine::Event<> MetroPanelOpenRequested;

    // The reload indicator of this vehicle kind's control panel (tank, helicopter, mech) shows
    // this fill (0..1); the vehicle guns raise it.
    engine::Event<VehicleType, float> VehicleReloadFill;
    // The mech control panel shows its side-rotation buttons (the two-legged mech's controller).
    engine::Event<> MechSideButtonsShown;

    // ---- from the HUD
    // The HUD root's pause panel opens (before game time stops) / the HUD leaves to the menu.
    engine::Event<> PausePanelOpened;
    engine::Event<> ExitingToMenu;
    // The player left the pause panel for the game view (after game time ran again): a dialog
    // that was showing under it takes its panel and the stopped time back.
    engine::Event<> PausePanelLeft;

    // The panel this manager shows now (null without one, or without the lookup).
    static engine::Animator* CurrentPanel(const engine::Ptr<MenuPanelManager>& manager);
    static void SetCurrentPanelLookup(std::function<engine::Animator*(MenuPanelManager*)> lookup);
    // The back buttons (Escape) act / are ignored while a panel holds the screen.
    static void SetBackButtonsActive(bool active);
    static void SetBackButtonsSwitch(std::function<void(bool)> change);

    // The HUD root object, through the lookup the game's UI registration installs; null without
    // a HUD or without the lookup.
    static engine::GameObject* HudRoot();
    static void SetHudRootLookup(std::function<engine::GameObject*()> lookup);
};

}  // namespace Game
