#pragma once
// The robot that turns into a car.
//
// Built so far: the form the body is in, which the humanoid body's knock-downs read, and the
// set-up the player body's death and resurrection call. The change itself comes with the robot
// car.

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace Players {

enum class TransformerForm { Robot = 0, Car = 1 };

constexpr auto EnumTableOf(TransformerForm) {
    return engine::MakeEnumTable<TransformerForm>("Game.Players.TransformerForm", {
        {"Robot", TransformerForm::Robot},
        {"Car", TransformerForm::Car},
    });
}

class Transformer : public engine::Behaviour {
public:
    bool DebugLog = false;
    TransformerForm currentForm = TransformerForm::Robot;
    bool transformating = false;
    bool inited = false;
    // The humanoid robot and the model that plays the change.
    engine::Ptr<engine::GameObject> robotModel;
    engine::Ptr<engine::GameObject> transformationModel;

    // Once until DeInit: the body in the given form.
    void Init(TransformerForm form) {
        if (inited) return;
        currentForm = form;
        inited = true;
    }
    // A car-form body stands up as the robot at once (the player swap).
    void ResetToRobotForm() {
        StopAllCoroutines();
        transformating = false;
        currentForm = TransformerForm::Robot;
    }
    // Any change stops; uninitialised.
    void DeInit() {
        StopAllCoroutines();
        transformating = false;
        inited = false;
    }
};

}  // namespace Players
}  // namespace Game
