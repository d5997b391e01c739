/*
 * Builds the content behind climbing, vaulting and the ground smash: animator states, sensors
 * under the body, a blast template and a vault course. The states are driven by animator
 * parameters and report back through timed events, while the locomotion and the sensors receive
 * their layer masks and ray origins here. The smash's blast is built as a rocket's and then has
 * its numbers replaced. The functions share nothing but the names and sizes in Climbing, so tuning
 * happens there.
 */
#include "content/PlayerClimbStates.h"

#include <string>

#include "content/Assets.h"
#include "content/Explosions.h"
#include "content/Tables.h"
#include "engine/animation/AnimatorController.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/player/AnimationController.h"
#include "game/weapons/Explosion.h"

namespace content {

using engine::GameObject;
using engine::Vector3;
namespace Names = Game::Players::AnimatorNames;
namespace C = Climbing;

void AddClimbStates(engine::AnimatorController& controller, engine::AnimatorLayer& base) {
    (void)controller;
    const std::string climb(C::ClimbState), low(C::VaultLowState), medium(C::VaultMediumState), smash(C::SmashState);
    // On the wall: up and down by "Forward", sideways by "StrafeDir"; the locomotion replaces the
    // forward part to keep the body against the wall.
    base.AddState(climb, 1).Loop().Motion(engine::RootMotion{.velocity = {C::ClimbStrafeSpeed, C::ClimbUpSpeed, 0},
                                                             .scaleX = Names::StrafeDir,
                                                             .scaleY = Names::Forward});
    // NearWall alone decides both directions: on, it takes a falling body to the wall; off, it
    // drops the body back to the fall. This pair gives a grounded body no direct way onto the
    // wall.
    base.state("Airborne").AddTransition(climb).If(Names::NearWall).Duration(0.1f);
    base.state(climb).AddTransition("Airborne").IfNot(Names::NearWall).Duration(0.1f);
    // The vaults: the body is lifted between ClimbStart and ClimbEnd, carried to the top by the
    // locomotion; the clips themselves stay in place.
    base.AddState(low, 0.8f).AddEvent(0.2f, "ClimbStart").AddEvent(0.9f, "ClimbEnd");
    // Event times are fractions of the state. The lift here covers 0.9 - 0.25 = 0.65 of a length
    // of 1.0, against 0.7 of 0.8, or 0.56, for the low vault.
    base.AddState(medium, 1.0f).AddEvent(0.25f, "ClimbStart").AddEvent(0.9f, "ClimbEnd");
    // Barring the transition to itself keeps a vault from starting over while its condition still
    // holds.
    base.AddAnyStateTransition(low).If(Names::ClimbLow).CanTransitionToSelf(false).Duration(0.1f);
    base.AddAnyStateTransition(medium).If(Names::ClimbMedium).CanTransitionToSelf(false).Duration(0.1f);
    // No condition is set, so a vault leaves by time alone once it has played through, after its
    // ClimbEnd at 0.9.
    for (const std::string& vault : {low, medium})
        base.state(vault).AddTransition(Names::GroundedState).ExitTime(1).Duration(0.1f);
    // The ground smash: the blow lands at 40 % of the swing.
    base.AddState(smash, 1.0f).AddEvent(0.4f, "Smash");
    base.AddAnyStateTransition(smash).If(Names::DoSmash).CanTransitionToSelf(false).Duration(0.1f);
    base.state(smash).AddTransition(Names::GroundedState).ExitTime(1).Duration(0.1f);
}

void AddClimbing(GameObject& root, Game::Players::AnimationController& locomotion) {
    // The wall sensors take this mask as it is; the obstacle mask adds BigDynamic, so large
    // movable bodies count as obstacles but not as walls to climb.
    const std::uint32_t statics = Layers::StaticMask();
    auto* sensorObject = GameObject::Create(std::string(C::Sensors), root.transform());
    auto* sensors = sensorObject->AddComponent<Game::Players::ClimbingSensors>();
    // Positions are local to the sensor object, itself a child of the body, so the ray origins
    // move and turn with the body.
    auto point = [&](std::string_view name, const Vector3& at) {
        auto* go = GameObject::Create(std::string(name), sensorObject->transform());
        go->transform()->SetLocalPosition(at);
        return go->transform();
    };
    sensors->TopPoint = point(C::TopPoint, C::TopFromBody);
    sensors->BottomPoint = point(C::BottomPoint, C::BottomFromBody);
    sensors->playerTransform = root.transform();
    // Buildings, walls and the city's fixed props are climbed; cars and people are not.
    sensors->HookLayerMask = engine::LayerMask(statics);
    locomotion.ObstaclesLayerMask = engine::LayerMask(statics | (1u << Layers::BigDynamic));
}

void RegisterClimbTemplates() {
    // The rocket's template must be registered by the time this builder runs, because the builder
    // looks it up by name and runs it first.
    engine::Templates::Register(std::string(C::SmashTemplate), [](GameObject& root) {
        // A rocket's blast, smaller: the same layers and effect.
        engine::Templates::Find(Blasts::Rocket)->builder()(root);
        // The overrides must follow the rocket's builder, which creates the component they change.
        if (auto* blast = root.GetComponent<Game::Weapons::Explosion>()) {
            blast->MaxDamage = C::SmashDamage;
            blast->ExplosionRange = C::SmashRange;
            blast->MaxForce = C::SmashForce;
        }
    });
}

void BuildVaultCourse(const Vector3& yardCentre) {
    auto* course = GameObject::Create(std::string(C::Course));
    course->transform()->SetPosition(yardCentre);
    const auto stone = assets::Material("VaultBoxConcrete", {0.62f, 0.6f, 0.55f, 1});
    auto solid = [&](const std::string& name, const Vector3& centre, const Vector3& size) {
        auto* go = GameObject::Create(name, course->transform());
        go->SetLayer(Layers::SimpleStaticObject);
        go->transform()->SetLocalPosition(centre);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        assets::AddVisual(*go, "Block", assets::Shape::Cube, stone, {0, 0, 0}, size);
    };
    // Starting at -4.5 with steps of 3, the boxes stand at z -4.5, -1.5, 1.5 and 4.5, evenly about
    // the yard's centre.
    float z = C::CourseFirstZ;
    for (const C::Box& box : C::Boxes) {
        // The centre lies half a depth west of the face line, -4.5 - 0.5 = -5, so the east faces
        // stay in line if the depth changes.
        const float x = C::CourseFaceX - C::BoxDepth / 2;
        solid(std::string(box.name), {x, box.height / 2, z}, {C::BoxDepth, box.height, C::BoxWidth});
        if (box.underCanopy) {
            // From 2.6 to 4.0 the slab is 1.4 thick and centred at 3.3. The extra metre in depth
            // and width makes it overhang the box by 0.5 on each side.
            const float h = C::CanopyTop - C::CanopyBottom;
            solid(std::string(box.name) + "Canopy", {x, C::CanopyBottom + h / 2, z}, {C::BoxDepth + 1, h, C::BoxWidth + 1});
        }
        z += C::CourseSpacing;
    }
}

}  // namespace content
