#pragma once
// Wires a fresh player body to the scene: the camera and the mini-map follow it, the upgrade
// panels of the HUD go to the upgrade manager, and the HUD widgets that live on the scene body's
// components are handed to the new body's, with the switches following the new body's abilities.
// The HUD does its own part (the mini-map, the upgrade panels, the transform, get-in and get-out
// buttons) when the HUD notices tell it, at the point of the set-up where it always happened.
// Also two tools for preparing player templates (the running game does not call them).

#include <array>

#include "engine/scene/SceneAll.h"
#include "game/camera_input/Controls.h"

namespace Game {
namespace Players {

class PlayerSetuperHelper;

class PlayerSetuper {
public:
    // The control panels that can carry a transform button (Mech twice, as listed).
    static constexpr std::array<ControlsType, 6> allControlsPanels = {ControlsType::Moto, ControlsType::Car,
                                                                      ControlsType::Copter, ControlsType::Mech,
                                                                      ControlsType::Mech, ControlsType::Tank};

    // UIGO: the HUD's root object; by default the root of the game HUD's object.
    static void SetUpManagers(PlayerSetuperHelper* playerSetupHelperInstance, engine::GameObject* UIGO = nullptr);
    static void SetUpUI(PlayerSetuperHelper* playerSetupHelperInstance, PlayerSetuperHelper* defaultHelper,
                        engine::GameObject* UIGO = nullptr);

    // The new model in the old one's place (position, rotation, parent) with the hand
    // placeholders moved over, its skinned renderers casting but not receiving shadows, with no
    // motion vectors and no probes; the old model destroyed. The new model, or null without one.
    static engine::GameObject* SwitchModel(PlayerSetuperHelper* playerSetupHelperInstance,
                                           const engine::Template* newModel, engine::GameObject* oldModel);
    // The same renderer settings on a hidden new transformation model, which becomes the
    // body's Transformer's; the old one destroyed.
    static engine::GameObject* SwitchTransformationModel(PlayerSetuperHelper* playerSetupHelperInstance,
                                                         const engine::Template* newModel,
                                                         engine::GameObject* oldModel);

    // The HUD's root object a set-up works on.
    static engine::GameObject* DefaultUI();
};

}  // namespace Players
}  // namespace Game
