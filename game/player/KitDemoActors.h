#pragma once
// The camera kit demo's pieces that need a player body: the main demo menu (effects and presets
// around the body the camera follows), the menu that switches among several bodies, and the
// way-point walker that goes where the strategy and role-play views click and fights what is
// clicked.

#include <string>
#include <vector>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/Gui.h"
#include "game/camera_input/InputManager.h"
#include "game/camera_input/KitDemo.h"
#include "game/damage/HitEntity.h"
#include "game/player/Human.h"

namespace Game {
namespace Players {

class AnimationController;
using Humanoid::Human;

class DemoMain : public engine::Behaviour {
public:
    engine::Ptr<Human> Player;
    engine::Vector2 effectsGUIPos{10, 10};
    engine::Vector2 gameModesGUIPos{170, 10};
    bool displayEffects = false;
    bool showGameModes = false;

    void Press(const std::string& button);

protected:
    void Awake() override { Kit::DemoMenu::Start(); }
    void Start() override;
    void OnGUI() override;
};

class MultiplayerDemo : public engine::Behaviour {
public:
    engine::Ptr<engine::Transform> playersParent;
    engine::Vector2 effectsGUIPos{10, 10};
    engine::Vector2 gameModesGUIPos{170, 10};
    const engine::GUISkin* skin = nullptr;
    std::vector<engine::Ptr<Human>> players;
    engine::Ptr<Human> currentPlayer;
    bool switchPlayers = false;
    bool showGameModes = false;

    // "Select None", "Select Player <n>" or a mode button.
    void Press(const std::string& button);

protected:
    void Awake() override;
    void Start() override;
    void OnGUI() override;
};

class AIController : public engine::Behaviour {
public:
    float AttackDistance = 5;
    float TargetChangeTolerance = 1;
    float TargetLookOffset = 1.4f;

    void Activate(bool status);
    engine::Vector3 TargetPos() const { return targetPos; }
    Damage::HitEntity* EnemyTarget() const { return enemyTarget.get(); }
    bool AttackEnemy() const { return attackEnemy; }

protected:
    void Awake() override;
    void Update() override;

private:
    void SetTarget(const engine::Vector3& target);

    engine::Ptr<engine::NavMeshAgent> agent;
    engine::Ptr<AnimationController> animController;
    engine::Vector3 targetPos{0, 0, 0};
    engine::Ptr<InputManager> inputManager;
    engine::Ptr<Human> human;
    InputFilter velocityFilter{10, 1.0f};
    engine::Ptr<Damage::HitEntity> enemyTarget;
    bool attackEnemy = false;
    bool stickMove = false;
};

}  // namespace Players
}  // namespace Game
