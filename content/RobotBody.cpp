/*
 * Registers the builders of the robot's parts as named templates and places the two things that
 * use them, the power-up and the street robot. The player and the NPC builder both run an ordinary
 * humanoid's builder first, then AddTransformer repaints that body and gives it the change model,
 * the growing box and the Transformer that links them. Templates are looked up by name while a
 * body is being built, so the hero, gang member, car and controller must be registered before the
 * first robot is made. AddRobotChanger looks its template up at once, so it belongs after
 * RegisterRobotTemplates.
 */
#include "content/RobotBody.h"

#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Npcs.h"
#include "content/PlayerBody.h"
#include "content/PlayerClimbStates.h"
#include "content/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "game/core/PoolManager.h"
#include "game/npc_traffic/StatusNPC.h"
#include "game/player/AnimationController.h"
#include "game/progress/GameItem.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/Transformer.h"

namespace content {

using engine::GameObject;

namespace {

// One flag drives both directions: while "Transformating" is set any state jumps to the change,
// and clearing it returns to "Idle". Both transitions last 0 s, so no pose is blended in.
void BuildTransformationController(engine::AnimatorController& c) {
    c.AddFloat("SpeedMultipler", 1).AddBool("Transformating");
    auto& base = c.AddLayer("Base Layer");
    base.AddState("Idle", 1).Loop();
    // The parameter scales the clip's speed: at 1 it takes 3.54 s, at 2 it takes 1.77 s, and a
    // negative value plays it backwards.
    base.AddState("Transformation", 3.54f).SpeedParameter("SpeedMultipler");
    base.AddAnyStateTransition("Transformation").If("Transformating").Duration(0);
    base.state("Transformation").AddTransition("Idle").IfNot("Transformating").Duration(0);
}

// The change's stand-in: a folded robot half-way to a car, hidden until a change plays it.
void BuildTransformationModel(GameObject& root) {
    auto* model = GameObject::Create(std::string(Robot::TransformationModel), root.transform());
    auto steel = assets::Material("RobotSteel", {0.55f, 0.58f, 0.62f, 1});
    auto paint = assets::Material("RobotPaint", {0.85f, 0.45f, 0.08f, 1});
    assets::AddVisual(*model, "Chassis", assets::Shape::Cube, paint, {0, 0.6f, 0}, {1.7f, 0.6f, 3.6f});
    assets::AddVisual(*model, "Torso", assets::Shape::Cube, steel, {0, 1.2f, -0.3f}, {1.0f, 0.8f, 1.0f});
    auto* animator = model->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(Robot::Controller));
    model->SetActive(false);
}

// The change's model, the growing box and the transformer on a humanoid body built already.
Game::Players::Transformer* AddTransformer(GameObject& root, bool isPlayer) {
    auto steel = assets::Material("RobotSteel", {0.55f, 0.58f, 0.62f, 1});
    // The flag takes in inactive renderers too. This must run before the change's model is added,
    // or that model's orange chassis would be turned to steel as well.
    for (auto* renderer : root.GetComponentsInChildren<engine::MeshRenderer>(true)) renderer->SetSharedMaterial(steel);
    BuildTransformationModel(root);
    auto* colliderObject = GameObject::Create(std::string(Robot::Collider), root.transform());
    colliderObject->SetLayer(Layers::Character);
    auto* box = colliderObject->AddComponent<engine::BoxCollider>();
    box->SetSize(Robot::ColliderSize);
    // At full size the box reaches from 0.67 - 0.42 = 0.25 to 0.67 + 0.42 = 1.09 above the root.
    box->SetCenter(Robot::ColliderCenter);

    auto* transformer = root.AddComponent<Game::Players::Transformer>();
    if (auto* rig = root.transform()->Find(std::string(Rig::Metarig))) transformer->robotModel = rig->gameObject();
    // Found by name because BuildTransformationModel returns nothing; it has to have run on this
    // root already.
    transformer->transformationModel = root.transform()->Find(std::string(Robot::TransformationModel))->gameObject();
    transformer->transformationCollider = box;
    transformer->carPrefab = engine::Templates::Find(Robot::Car);
    transformer->isPlayer = isPlayer;
    transformer->SpaceCheckMask = engine::LayerMask(Layers::StaticMask());
    return transformer;
}

void BuildRobotPlayer(GameObject& root) {
    // The hero's builder comes first, since the lines below fetch the components it adds.
    engine::Templates::Find(PlayerContent::Template)->builder()(root);
    auto* transformer = AddTransformer(root, true);
    if (auto* locomotion = root.GetComponent<Game::Players::AnimationController>())
        locomotion->SmashPrefab = engine::Templates::Find(Climbing::SmashTemplate);
    auto* body = root.GetComponent<Game::Players::Player>();
    body->IsTransformer = true;
    body->Transformer = transformer;
    auto* helper = root.GetComponent<Game::Players::PlayerSetuperHelper>();
    // Replaces the whole list, so the car's controls are the one panel set left here.
    helper->TransformationControlsPanels = {Game::ControlsType::Car};
}

// A gang member built as a robot: tagged "Robot" (the smart legs' smash and the player's tell
// robots by it), its status a transformer's.
void BuildRobotNpc(GameObject& root) {
    engine::Templates::Find(Npcs::GangMember)->builder()(root);
    root.SetTag(std::string(Tags::Robot));
    AddTransformer(root, false);
    // The status has two separate fields whose names differ in the case of one letter; both are
    // set.
    if (auto* status = root.GetComponent<Game::Enemy::HumanoidStatusNPC>()) {
        status->IsTransformer = true;
        status->isTransformer = true;
    }
}

// The same material name and colour as the change model's chassis, so the paint matches when the
// car takes its place.
void BuildRobotCar(GameObject& root) { BuildTransformerCar(root, "RobotPaint", {0.85f, 0.45f, 0.08f, 1}); }

// Takes the robot from its pool in its first frame, as the street's people are.
class StreetRobot : public engine::Behaviour {
public:
    engine::Vector3 At{0};

protected:
    // Start runs after AddComponent has returned, which gives BuildStreetRobot time to set At.
    // Without a registered template nobody is spawned.
    void Start() override {
        if (const engine::Template* t = engine::Templates::Find(Robot::Npc))
            Game::PoolManager::Instance()->GetFromPool(*t, At, engine::Quat::Euler(0, Robot::StreetYaw, 0));
    }
};

}  // namespace

void RegisterRobotTemplates() {
    engine::AnimatorController::Register(std::string(Robot::Controller), BuildTransformationController);
    engine::Templates::Register(std::string(Robot::Car), BuildRobotCar);
    engine::Templates::Register(std::string(Robot::Player), BuildRobotPlayer);
    engine::Templates::Register(std::string(Robot::Npc), BuildRobotNpc);
}

void BuildStreetRobot(const engine::Vector3& yardCentre) {
    // The offset is added in world axes: a yard centred at (10, 0, 20) puts the robot at (15, 0,
    // 23).
    GameObject::Create(std::string(Robot::Street))->AddComponent<StreetRobot>()->At = yardCentre + Robot::StreetFromYardCentre;
}

void AddRobotChanger(GameObject& powerUps) {
    auto* changer = GameObject::Create(std::string(Robot::Item), powerUps.transform())
                        ->AddComponent<Game::Items::GameItemPlayerChanger>();
    changer->ID = Robot::ItemId;
    changer->ShopVariables.Name = std::string(Robot::Item);
    changer->ShopVariables.price = 30;
    // With this set, the price of 30 is counted in gems.
    changer->ShopVariables.gemPrice = true;
    changer->NewPlayerPrefab = engine::Templates::Find(Robot::Player);
    changer->Duration = 120;
}

}  // namespace content
