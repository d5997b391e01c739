/*
 * Gives the player's body its rope: animator states, a line drawn by its own shader, the layers a
 * shot reacts to and the HUD buttons. The rope object hangs under the hand and is handed to the
 * locomotion, which holds the masks and the stamina cost. Controls are connected in a later step,
 * because they need both the finished body and the HUD.
 */
#include "content/PlayerRopeStates.h"

#include <memory>
#include <string>

#include "content/Actors.h"
#include "content/Tables.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/RenderAll.h"
#include "engine/scene/SceneAll.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/powers/RopeLine.h"
#include "game/progress/GameItem.h"

namespace content {

namespace Names = Game::Players::AnimatorNames;
using engine::GameObject;

namespace {

// The rope shows as far along as "_Progress" has unwound it.
constexpr const char* RopeStage = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform float _Progress;
out vec4 fragColor;
void main() {
    if (vUV.x > _Progress) discard;
    fragColor = vColor;
}
)";

// Registers the shader with white as its default colour and a "_Progress" of 1, at which the whole
// rope shows. At 0.25 only the first quarter of its length would be drawn.
engine::Shader* RopeShader() {
    auto* shader = engine::Shader::Register(std::string(RopeContent::Shader),
                                            {{"_Color", engine::ShaderPropertyType::Color, {1, 1, 1, 1}},
                                             {"_Progress", engine::ShaderPropertyType::Float, {1, 0, 0, 0}}},
                                            engine::RenderQueue::Transparent);
    // The source is set only when it differs, so building another rope does not replace a shader
    // that already has it.
    if (shader->fragmentSource() != RopeStage) shader->SetFragmentSource(RopeStage);
    return shader;
}

}  // namespace

void AddPlayerRopeStates(engine::AnimatorController&, engine::AnimatorLayer& base) {
    const float blend = 0.1f;
    // These two states are fetched, not added, so the on-foot states must be on the layer before
    // this runs.
    base.state(Names::RopeDragState).Clip("RopeDrag", 0.8f);
    base.state(Names::FailState).Clip("Fail", 0.6f);
    // Pulled through the air on the rope while "Flying" holds.
    const std::string fly(RopeContent::FlyState);
    base.AddState(fly).Clip("ShootRopeFly", 0.6f).Loop();
    base.AddAnyStateTransition(fly).If(Names::ShootRopeFly).CanTransitionToSelf(false).Duration(blend);
    // This exit and the next test OnGround in opposite ways, so when Flying ends exactly one of
    // them applies and the body does not hang in the fly state.
    base.state(fly).AddTransition(Names::GroundedState).IfNot(Names::Flying).If(Names::OnGround).Duration(blend);
    base.state(fly).AddTransition("Airborne").IfNot(Names::Flying).IfNot(Names::OnGround).Duration(blend);
}

void AddPlayerRope(GameObject& root, Game::Players::AnimationController& locomotion) {
    // The hook may be missing from the rig. The rope then hangs from the root, and its
    // HookPlaceholder stays null.
    engine::Transform* hook = root.transform()->Find(std::string(Rig::RightHandPath) + "/HookPlaceholder");
    auto* ropeObject = GameObject::Create(std::string(RopeContent::Object), hook ? hook : root.transform());
    auto* line = ropeObject->AddComponent<engine::LineRenderer>();
    // The line's points are local to the rope object, so the rope follows the hand without its
    // points being rewritten.
    line->useWorldSpace = false;
    line->startWidth = RopeContent::Width;
    // Tapers from 0.04 at the start to 0.03 at the end.
    line->endWidth = RopeContent::Width * 0.75f;
    line->startColor = line->endColor = engine::Color(0.85f, 0.82f, 0.7f, 1);
    line->shadowCastingMode = engine::ShadowCastingMode::Off;
    // Each call makes a new material over the shared shader, so progress set on one rope's
    // material does not show on another's.
    line->SetSharedMaterial(std::make_shared<engine::Material>(RopeShader()));
    auto* rope = ropeObject->AddComponent<Game::RopeNamespace::Rope>();
    rope->HookPlaceholder = hook;
    locomotion.rope = rope;
    locomotion.WallsLayerMask = 1u << Layers::SimpleStaticObject;
    locomotion.DragLayerMask = (1u << Layers::Character) | (1u << Layers::SmallDynamic) | (1u << Layers::BigDynamic) |
                               (1u << Layers::ComplexStaticObject);
    locomotion.DoNotShootThroughThisLayerMask = 1u << Layers::Terrain;
    locomotion.StaminaCost = RopeContent::StaminaCost;
    // The helper is optional; where present, it is told that this body has a rope.
    if (auto* helper = root.GetComponent<Game::Players::PlayerSetuperHelper>()) helper->Rope = true;
}

void ConnectRopeControls(Game::Players::Player& player) {
    auto* locomotion = player.GetComponent<Game::Players::AnimationController>();
    if (!locomotion) return;
    // The buttons of the flight set are under a panel that starts hidden.
    GameObject* hud = GameObject::Find(RopeContent::HudRoot);
    auto find = [hud](std::string_view path) -> GameObject* {
        engine::Transform* t = hud ? hud->transform()->Find(std::string(path)) : nullptr;
        return t ? t->gameObject() : nullptr;
    };
    // Clearing first lets this run again for a new HUD without keeping old buttons or adding
    // duplicates.
    locomotion->ShootRopeButtons.clear();
    for (std::string_view path : {RopeContent::OnGroundButton, RopeContent::FlyButton})
        if (GameObject* button = find(path)) locomotion->ShootRopeButtons.emplace_back(button);
    // A sprint button that is already set wins; this only fills an empty slot.
    if (!locomotion->SprintButton)
        if (GameObject* sprint = find(RopeContent::SprintButton)) locomotion->SprintButton = sprint;
}

}  // namespace content
