/*
 * Connects a player body to the camera, mini-map, upgrade panels and HUD, and exchanges player
 * models. The HUD references are not searched for: they are copied from the default helper's
 * parts, so those must hold them first. When the scene body returns, both helpers are the same
 * one; the copies then change nothing and only the showing and hiding of buttons has an effect. A
 * model exchange puts the new model in the old one's place before the old one is destroyed.
 */
#include "game/player/PlayerSetuper.h"

#include <algorithm>
#include <string>

#include "engine/render/Renderer.h"
#include "game/camera_input/CameraManager.h"
#include "game/progress/UpgradeManager.h"
#include "game/player/AnimationController.h"
#include "game/player/Player.h"
#include "game/player/PlayerManager.h"
#include "game/player/SuperKick.h"
#include "game/player/Transformer.h"
#include "game/ui/ControlsPanelManager.h"
#include "game/ui/MiniMap.h"
#include "game/ui/UIGame.h"
#include "game/ui/UISetUpHelper.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

namespace {

// Paths start below the model's root. A model whose bones are named differently is not matched,
// and its placeholders are then not moved.
constexpr const char* RightHand = "metarig/hips/spine/chest/shoulder.R/upper_arm.R/forearm.R/hand.R";
constexpr const char* LeftHand = "metarig/hips/spine/chest/shoulder.L/upper_arm.L/forearm.L/hand.L";
constexpr const char* OnGroundTransformation = "Canvas/Game/Controls/Character/OnGroundControls/Transformation";
constexpr const char* OnGroundGetIn = "Canvas/Game/Controls/Character/OnGroundControls/GetInButton";

void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}

void ShowChild(engine::Transform* parent, const char* path, bool on) {
    if (!parent) return;
    // A path that is not found is skipped, so panels without such a child need no special case.
    if (engine::Transform* child = parent->Find(path)) child->gameObject()->SetActive(on);
}

// The player models cast shadows but take none, and leave the motion-vector and probe passes out.
void PrepareRenderers(engine::GameObject& model) {
    // Only skinned renderers are changed; plain mesh renderers on the model keep their settings.
    for (auto* renderer : model.GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        renderer->shadowCastingMode = engine::ShadowCastingMode::On;
        renderer->receiveShadows = false;
        renderer->motionVectorGenerationMode = engine::MotionVectorGenerationMode::ForceNoMotion;
        renderer->lightProbeUsage = engine::LightProbeUsage::Off;
        renderer->reflectionProbeUsage = engine::ReflectionProbeUsage::Off;
    }
}

// A placeholder of the old model goes under the same hand of the new one, keeping its local pose.
void MovePlaceholder(engine::Transform* oldModel, engine::Transform* newModel, const char* hand, const char* name) {
    engine::Transform* from = oldModel->Find(std::string(hand) + "/" + name);
    engine::Transform* to = newModel->Find(hand);
    // Leaves before the new model's own placeholder is removed, so a missing source or hand costs
    // it nothing.
    if (!from || !to) return;
    // The local pose is read before the parent changes and written back after, so the placeholder
    // sits in the new hand as it sat in the old one.
    const engine::Vector3 position = from->localPosition();
    const engine::Quaternion rotation = from->localRotation();
    // Removed at once rather than at the end of the frame; otherwise two children of the same name
    // would share the hand and a search by name could find the stale one.
    if (engine::Transform* stale = to->Find(name)) engine::DestroyImmediate(stale->gameObject());
    from->SetParent(to, false);
    from->SetLocalPosition(position);
    from->SetLocalRotation(rotation);
}

engine::GameObject* ModelLike(const engine::Template* newModel, engine::GameObject* oldModel) {
    if (!newModel) return nullptr;
    // With an old model the new one takes its position, rotation and parent; without one it is
    // made from the template alone. The old model is left for the caller to destroy.
    engine::Transform* old = oldModel ? oldModel->transform() : nullptr;
    engine::GameObject* model = old ? engine::Instantiate(*newModel, old->position(), old->rotation(), old->parent())
                                    : engine::Instantiate(*newModel);
    PrepareRenderers(*model);
    return model;
}

}  // namespace

engine::GameObject* PlayerSetuper::DefaultUI() {
    auto* hud = engine::FindObjectOfType<UIGame>();
    // The root of the hierarchy is returned, not the UIGame object, because the HUD paths above
    // start at Canvas below it.
    return hud ? hud->transform()->root()->gameObject() : nullptr;
}

void PlayerSetuper::SetUpManagers(PlayerSetuperHelper* helper, engine::GameObject* UIGO) {
    // Each manager is served on its own, so one that is absent does not keep the others from
    // getting the new body.
    if (!helper) return;
    if (!UIGO) UIGO = DefaultUI();
    Players::Player* body = helper->PlayerScript.get();
    if (auto* cameras = CameraManager::Registered(); cameras && body) cameras->SetCameraTarget(body->transform());
    if (auto* map = UI::MiniMap::Registered(); map && body) map->Target = body->gameObject();
    if (UIGO)
        if (auto* uiHelper = UIGO->GetComponentInChildren<UI::UISetUpHelper>(true))
            if (auto* upgrades = Economy::UpgradeManager::Instance()) upgrades->Panels = uiHelper->Panels;
}

void PlayerSetuper::SetUpUI(PlayerSetuperHelper* helper, PlayerSetuperHelper* defaultHelper, engine::GameObject* UIGO) {
    if (!helper || !defaultHelper) return;
    if (!UIGO) UIGO = DefaultUI();

    // 1. The ammunition text and the weapon icon.
    Weapons::WeaponController* holder = helper->WeaponController.get();
    Weapons::WeaponController* defaultHolder = defaultHelper->WeaponController.get();
    // Here and in the steps below, a reference is copied only when both bodies have the part;
    // otherwise the new body's part keeps what it had.
    if (holder && defaultHolder) {
        holder->AmmoText = defaultHolder->AmmoText;
        holder->WeaponImage = defaultHolder->WeaponImage;
    }

    // 2. The kick button.
    auto* kick = helper->GetComponentInChildren<SuperKick>(true);
    auto* defaultKick = defaultHelper->GetComponentInChildren<SuperKick>(true);
    if (kick && defaultKick) kick->SuperKickButton = defaultKick->SuperKickButton;

    // 3 and 5. Sprint, rope and flight inputs, the rope and flight ones shown by the abilities.
    AnimationController* locomotion = helper->AnimationController.get();
    AnimationController* defaultLocomotion = defaultHelper->AnimationController.get();
    if (locomotion && defaultLocomotion) {
        locomotion->SprintButton = defaultLocomotion->SprintButton;
        locomotion->ShootRopeButtons = defaultLocomotion->ShootRopeButtons;
        // These buttons are shared with the default body, so their visibility is set on each
        // handover from the abilities of the body that takes over.
        for (auto& button : locomotion->ShootRopeButtons) Show(button.get(), helper->Rope);
    }

    // 4. The health and stamina displays.
    Players::Player* body = helper->PlayerScript.get();
    Players::Player* defaultBody = defaultHelper->PlayerScript.get();
    if (body && defaultBody) {
        body->Health.StatDisplay = defaultBody->Health.StatDisplay;
        body->stats.stamina.StatDisplay = defaultBody->stats.stamina.StatDisplay;
    }

    if (locomotion && defaultLocomotion) {
        locomotion->FlyInputs = defaultLocomotion->FlyInputs;
        for (auto& input : locomotion->FlyInputs) Show(input.get(), helper->SuperFly);
    }

    // 6. A transforming body has its transform buttons and no get-in or get-out buttons.
    const auto& panels = helper->TransformationControlsPanels;
    // For example, with one kind listed, that panel shows Transformation, the other panels hide
    // it, and GetOutButton and the get-in button are hidden. With an empty list every
    // Transformation child is hidden and both vehicle buttons are shown.
    const bool transforms = !panels.empty();
    engine::Transform* hud = UIGO ? UIGO->transform() : nullptr;
    ShowChild(hud, OnGroundTransformation, transforms);
    if (auto* controls = ControlsPanelManager::Instance())
        for (ControlsType kind : allControlsPanels) {
            engine::Transform* panel = controls->GetControlPanel(kind);
            // A kind without a panel is passed over and the loop goes on with the rest.
            if (!panel) continue;
            const bool listed = std::find(panels.begin(), panels.end(), kind) != panels.end();
            ShowChild(panel, "Transformation", transforms && listed);
            ShowChild(panel, "GetOutButton", !transforms);
        }
    ShowChild(hud, OnGroundGetIn, !transforms);
}

engine::GameObject* PlayerSetuper::SwitchModel(PlayerSetuperHelper*, const engine::Template* newModel,
                                               engine::GameObject* oldModel) {
    engine::GameObject* model = ModelLike(newModel, oldModel);
    if (!model) return nullptr;
    if (oldModel) {
        // The placeholders move out before the old model is destroyed, or they and whatever hangs
        // on them would be destroyed with it.
        MovePlaceholder(oldModel->transform(), model->transform(), RightHand, "WeaponsPlaceholder");
        MovePlaceholder(oldModel->transform(), model->transform(), RightHand, "HookPlaceholder");
        MovePlaceholder(oldModel->transform(), model->transform(), LeftHand, "LeftWeaponsPlaceholder");
        engine::Destroy(oldModel);
    }
    return model;
}

engine::GameObject* PlayerSetuper::SwitchTransformationModel(PlayerSetuperHelper* helper,
                                                             const engine::Template* newModel,
                                                             engine::GameObject* oldModel) {
    engine::GameObject* model = ModelLike(newModel, oldModel);
    if (!model) return nullptr;
    // Made inactive, so the new form stays unseen until something activates it.
    model->SetActive(false);
    Players::Player* body = helper ? helper->PlayerScript.get() : nullptr;
    Transformer* transformer = body ? body->GetComponentInChildren<Transformer>(true) : nullptr;
    // Handed over before the old model is destroyed, so the transformer is not left pointing at
    // it. Without a transformer the model is still made and returned.
    if (transformer) transformer->transformationModel = model;
    if (oldModel) engine::Destroy(oldModel);
    return model;
}

}  // namespace Players
}  // namespace Game
