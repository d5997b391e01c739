#include "content/ShopRoom.h"

#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Equipment.h"
#include "content/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/scene/SceneAll.h"
#include "game/shop/PreviewRoom.h"

namespace content {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using Game::Items::PreviewCameraPositions;
using Game::Items::PreviewDummyPositions;
using Game::Items::PreviewItemPositions;
using AnimType = Game::Shop::PrevewAnimationController::PreviewAnimType;
namespace Quat = engine::Quat;

namespace {

// ---------------------------------------------------------------- the mannequin's poses

Quaternion Pitch(float degrees) { return Quat::Euler(degrees, 0, 0); }

struct Pose {
    AnimType type;
    // Upper arm and forearm of each side (Euler degrees), the spine's pitch, the thighs' pitch.
    Vector3 upperR, foreR, upperL, foreL;
    float spine, thighR, thighL;
};

// One posed state per kind of preview; the weapon poses hold the gun in the right hand with the
// left arm raised toward it, where the hand IK takes the left hand onto the fore grip.
const Pose Poses[] = {
    {AnimType::None, {0, 0, 8}, {-5, 0, 0}, {0, 0, -8}, {-5, 0, 0}, 0, 0, 0},
    {AnimType::Idle, {0, 0, 8}, {-5, 0, 0}, {0, 0, -8}, {-5, 0, 0}, 0, 0, 0},
    {AnimType::Rifle, {-75, -50, 0}, {-20, 0, 0}, {-70, 0, -20}, {-40, 0, 0}, 0, 0, 0},
    {AnimType::Pistol, {-88, -30, 0}, {-4, 0, 0}, {-80, 0, -25}, {-10, 0, 0}, 0, 0, 0},
    {AnimType::Melee, {-120, 0, 10}, {-40, 0, 0}, {0, 0, -8}, {-5, 0, 0}, 0, 0, 0},
    {AnimType::Shotgun, {-75, -35, 0}, {-8, 0, 0}, {-65, 0, -20}, {-45, 0, 0}, 0, 0, 0},
    {AnimType::Minigun, {-45, 0, 0}, {-40, 0, 0}, {-40, 0, -20}, {-50, 0, 0}, 5, 0, 0},
    {AnimType::RPG, {-150, 0, 0}, {-30, 0, 0}, {-80, 0, -20}, {-30, 0, 0}, 0, 0, 0},
    {AnimType::Braslet, {-60, 0, 0}, {-80, 0, 0}, {-60, 0, 0}, {-80, 0, 0}, 0, 0, 0},
    {AnimType::Body, {0, 0, 25}, {-5, 0, 0}, {0, 0, -25}, {-5, 0, 0}, 0, 0, 0},
    {AnimType::Hands, {-90, 0, 20}, {-10, 0, 0}, {-90, 0, -20}, {-10, 0, 0}, 0, 0, 0},
    {AnimType::Legs, {0, 0, 10}, {-5, 0, 0}, {0, 0, -10}, {-5, 0, 0}, 0, -20, 10},
    {AnimType::Knife, {-60, 0, 0}, {-60, 0, 0}, {0, 0, -8}, {-5, 0, 0}, 5, 0, 0},
    {AnimType::BaseBoll, {-140, 0, 20}, {-30, 0, 0}, {-130, 0, -10}, {-30, 0, 0}, 0, 0, 0},
    {AnimType::ShowMeThatShit, {-30, 0, 40}, {-100, 0, 0}, {-30, 0, -40}, {-100, 0, 0}, -5, 0, 0},
    {AnimType::AXE, {-150, 0, 10}, {-20, 0, 0}, {-140, 0, -10}, {-20, 0, 0}, 0, 0, 0},
    {AnimType::IronFly, {-170, 0, 0}, {0, 0, 0}, {0, 0, -15}, {0, 0, 0}, 0, 0, 0},
    {AnimType::ShootRope, {-90, 0, 0}, {0, 0, 0}, {0, 0, -8}, {-5, 0, 0}, 0, 0, 0},
    {AnimType::SuperLanding, {-20, 0, 60}, {-10, 0, 0}, {-20, 0, -60}, {-10, 0, 0}, 25, -60, -10},
    {AnimType::ClimbWalls, {-160, 0, 10}, {-30, 0, 0}, {-140, 0, -10}, {-50, 0, 0}, 0, -40, 0},
    {AnimType::SuperKick, {-40, 0, 30}, {-60, 0, 0}, {-40, 0, -30}, {-60, 0, 0}, -10, -85, 0},
};

std::string ClipName(AnimType type) { return "ShopPreview" + std::string(engine::ToString(type)); }

void RegisterPoses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    for (const Pose& p : Poses)
        engine::PoseClip::Register(ClipName(p.type), [p](engine::PoseClip& c) {
            auto euler = [](const Vector3& e) { return Quat::Euler(e.x, e.y, e.z); };
            // A slow breath over the held pose keeps the mannequin from looking frozen.
            c.Rotation("upper_arm.R", 0, euler(p.upperR)).Rotation("forearm.R", 0, euler(p.foreR));
            c.Rotation("upper_arm.L", 0, euler(p.upperL)).Rotation("forearm.L", 0, euler(p.foreL));
            c.Rotation("spine", 0, Pitch(p.spine)).Rotation("spine", 0.5f, Pitch(p.spine - 2)).Rotation("spine", 1, Pitch(p.spine));
            c.Rotation("thigh.R", 0, Pitch(p.thighR)).Rotation("thigh.L", 0, Pitch(p.thighL));
        });
    // The int "AnimationType" picks the posed state; the base layer runs the IK pass for the hand.
    engine::AnimatorController::Register(std::string(ShopRoom::Controller), [](engine::AnimatorController& c) {
        c.AddInt("AnimationType", static_cast<int>(AnimType::None));
        engine::AnimatorLayer& base = c.AddLayer("Base Layer");
        base.IKPass();
        for (const Pose& p : Poses) base.AddState(std::string(engine::ToString(p.type)), 3).Clip(ClipName(p.type), 3).Loop();
        for (const Pose& p : Poses)
            base.AddAnyStateTransition(std::string(engine::ToString(p.type)))
                .Equals("AnimationType", static_cast<int>(p.type))
                .CanTransitionToSelf(false)
                .Duration(0.2f);
    });
}

// ---------------------------------------------------------------- the room

GameObject* Node(const std::string& name, GameObject& parent, const Vector3& local, const Quaternion& rotation = Quat::Identity()) {
    auto* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalRotation(rotation);
    return go;
}

// A camera pose looking from `eye` at `at` (room coordinates).
GameObject* CameraPose(const std::string& name, GameObject& room, const Vector3& eye, const Vector3& at) {
    return Node(name, room, eye, Quat::LookRotation(at - eye));
}

void SetLayerDeep(GameObject& go, int layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.transform()->children()) SetLayerDeep(*child->gameObject(), layer);
}

GameObject* BuildMannequin(GameObject& room, Game::Shop::PreviewManager& manager) {
    auto* dummy = GameObject::Create(std::string(ShopRoom::Dummy), room.transform());
    BuildHumanoidRig(*dummy);
    auto* animator = dummy->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(ShopRoom::Controller));
    dummy->AddComponent<Game::Shop::PrevewAnimationController>()->animator = animator;
    auto* ik = dummy->AddComponent<Game::Shop::PreviewIKHandler>();
    ik->anim = animator;
    ik->leftIKHandTarget = Node("LeftHandTarget", *dummy, {-0.2f, 1.2f, 0.4f})->transform();
    ik->leftIKHandHint = Node("LeftHandHint", *dummy, {-0.5f, 1.0f, 0.1f})->transform();
    // The mannequin's outfit holder: clothes renderers on its bones and accessory anchors, as the
    // player's body has.
    auto* helper = dummy->AddComponent<Game::Shop::PreviewStuffHelper>();
    FillOutfitHolder(*dummy, *helper);
    engine::Transform* hand = dummy->transform()->Find(std::string(Rig::RightHandPath));
    // The hand hangs along -y: the held weapon's +z points out of the fist.
    if (hand) helper->PreviewWeaponPlaceholder = Node("PreviewWeaponPlaceholder", *hand->gameObject(), {0, -0.08f, 0.02f}, Quat::Euler(90, 0, 0))->transform();
    manager.PreviewDummy = dummy;
    return dummy;
}

}  // namespace

void BuildShopRoomScene() {
    RegisterPoses();
    auto* room = GameObject::Create(std::string(ShopRoom::Root));
    room->transform()->SetPosition({0, ShopRoom::Depth, 0});

    // The manager is woken once its links stand.
    auto* managerObject = GameObject::Create("PreviewManager");
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<Game::Shop::PreviewManager>();
    manager->ShopObject = room;

    // Floor, backdrop and a counter.
    auto floor = assets::Material("ShopRoomFloor", {0.32f, 0.3f, 0.34f, 1});
    auto wall = assets::Material("ShopRoomWall", {0.22f, 0.26f, 0.34f, 1});
    assets::AddVisual(*room, "Floor", assets::Shape::Cube, floor, {3, -0.05f, 2}, {34, 0.1f, 20});
    assets::AddVisual(*room, "Backdrop", assets::Shape::Cube, wall, {3, 4, -3}, {34, 8, 0.1f});
    assets::AddVisual(*room, "Counter", assets::Shape::Cube, assets::Material("ShopRoomCounter", {0.45f, 0.3f, 0.2f, 1}),
                      {-1.6f, 0.45f, 0}, {0.9f, 0.9f, 0.9f});

    // Stands on the turntable: one transform per mannequin and item position.
    auto stand = assets::Material("ShopRoomStand", {0.5f, 0.5f, 0.55f, 1});
    auto* turntable = room->AddComponent<Game::Shop::PreviewRotator>();
    auto standAt = [&](const std::string& name, const Vector3& at, float radius) {
        auto* s = Node(name, *room, at);
        if (radius > 0) assets::AddVisual(*s, "Disc", assets::Shape::Cylinder, stand, {0, -0.02f, 0}, {radius, 0.04f, radius});
        turntable->RotatableTransforms.emplace_back(s->transform());
        return s;
    };
    GameObject* wardrobe = standAt("WardrobeStand", {-3.5f, 0, 0}, 1.1f);
    GameObject* weaponry = standAt("WeaponryStand", {0.5f, 0, 0}, 1.1f);
    GameObject* garage = standAt("GarageStand", {5, 0, 0}, 1.1f);
    GameObject* counter = standAt("CounterStand", {-1.6f, 0.9f, 0}, 0);
    GameObject* garageItem = standAt("GarageItemStand", {8, 0, 0}, 2.8f);
    manager->DummyPositionsToTransforms = {{PreviewDummyPositions::Wardrobe, wardrobe->transform()},
                                           {PreviewDummyPositions::Weaponry, weaponry->transform()},
                                           {PreviewDummyPositions::Garage, garage->transform()}};
    manager->ItemPositionsToTransforms = {{PreviewItemPositions::Сounter, counter->transform()},
                                          {PreviewItemPositions::Garage, garageItem->transform()}};

    // Camera poses, looking along -z: the subject stands right of the frame's centre, clear of the tiles
    // on the left (the camera sits on its +x side, which is the frame's left).
    const struct {
        PreviewCameraPositions position;
        Vector3 eye, at;
    } poses[] = {
        {PreviewCameraPositions::Wardrobe, {-2.4f, 1.2f, 3.6f}, {-2.4f, 1.0f, 0}},
        {PreviewCameraPositions::WardrobeHead, {-3.0f, 1.75f, 2.0f}, {-3.0f, 1.6f, 0}},
        {PreviewCameraPositions::WardrobeLegs, {-2.7f, 0.6f, 2.4f}, {-2.7f, 0.5f, 0}},
        {PreviewCameraPositions::Weaponry, {1.6f, 1.3f, 3.4f}, {1.6f, 1.15f, 0}},
        {PreviewCameraPositions::Сounter, {-0.5f, 1.7f, 3.0f}, {-0.5f, 1.1f, 0}},
        {PreviewCameraPositions::CounterHigh, {-0.5f, 2.4f, 2.6f}, {-0.5f, 1.0f, 0}},
        {PreviewCameraPositions::Garage, {9.8f, 2.5f, 10.0f}, {9.8f, 0.8f, 0}},
        {PreviewCameraPositions::GarageRobot, {9.8f, 3.2f, 11.0f}, {9.8f, 1.5f, 0}},
    };
    for (const auto& p : poses)
        manager->CamPositionsToTransforms.push_back(
            {p.position, CameraPose("Camera" + std::string(engine::ToString(p.position)), *room, p.eye, p.at)->transform()});

    // The preview camera: drawn over the game's while the shop is open, the room's layer only.
    auto* cameraObject = Node(std::string(ShopRoom::Camera), *room, poses[3].eye, Quat::LookRotation(poses[3].at - poses[3].eye));
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->depth = -2;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.12f, 0.14f, 0.2f, 1};
    camera->cullingMask = 1u << Layers::ShopRoom;
    camera->fieldOfView = 50;
    manager->PreviewCamera = camera;
    auto* light = Node("RoomLight", *room, {0, 5, 4}, Quat::Euler(40, 160, 0))->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->intensity = 1.1f;
    light->cullingMask = 1u << Layers::ShopRoom;

    BuildMannequin(*room, *manager);
    SetLayerDeep(*room, Layers::ShopRoom);
    managerObject->SetActive(true);
}

}  // namespace content
