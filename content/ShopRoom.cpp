#include "content/ShopRoom.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Economy.h"
#include "content/Equipment.h"
#include "content/Tables.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/PoseClip.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/RectTransform.h"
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

void SetLayerDeep(GameObject& go, int layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.transform()->children()) SetLayerDeep(*child->gameObject(), layer);
}

// Places each camera pose so that its subject fills the preview area, the part of the screen the
// shop's panels leave to the room (the turntable's pad marks it), at the camera's fixed angle of
// view: the subject's centre is seen through the area's centre, and the pose stands back until
// the subject's extents, turned any way on its turntable, fit the area's width and height. A
// narrow window thus sets the subject further back instead of under the tiles.
class PreviewFraming : public engine::Behaviour {
public:
    static constexpr float FieldOfView = 50;
    struct Subject {
        engine::Ptr<engine::Transform> Pose;
        Vector3 Centre;  // room coordinates
        engine::Vector2 Half;  // half its width (also its depth: it turns) and half its height
    };
    // What the mannequin holds out or up in one of its poses: the subject's height of centre and
    // half sizes at the weapons' stand, in place of the widest of them.
    struct Held {
        AnimType Pose;
        float CentreY;
        engine::Vector2 Half;
    };
    std::vector<Subject> Subjects;
    std::vector<Held> HeldPoses;
    Game::Items::PreviewCameraPositions HeldAt = Game::Items::PreviewCameraPositions::Weaponry;
    engine::Ptr<Game::Shop::PreviewManager> Manager;

    // The area as parts of the screen (0-1 from the bottom left): the shop's layout at 1280x720.
    static engine::Rect ReferenceArea() { return {800.0f / 1280, 250.0f / 720, 460.0f / 1280, 390.0f / 720}; }

    void Frame(const engine::Rect& area) {
        area_ = area;
        const float aspect = engine::Screen::height() > 0 ? static_cast<float>(engine::Screen::width()) / engine::Screen::height() : 16.0f / 9;
        const float t = std::tan(FieldOfView * 0.5f * engine::Mathf::Deg2Rad);
        // The area in the camera's tangent plane (x right, y up, at distance 1).
        const float x0 = (area.x * 2 - 1) * aspect * t, x1 = ((area.x + area.width) * 2 - 1) * aspect * t;
        const float y0 = (area.y * 2 - 1) * t, y1 = ((area.y + area.height) * 2 - 1) * t;
        const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, hx = std::max((x1 - x0) / 2, 0.01f), hy = std::max((y1 - y0) / 2, 0.01f);
        const Game::Shop::PreviewManager* manager = Manager.get();
        shownPose_ = manager ? manager->currentPreviewAnim : AnimType::None;
        engine::Transform* held = manager ? manager->GetTransform(HeldAt) : nullptr;
        for (Subject s : Subjects) {
            engine::Transform* pose = s.Pose.get();
            if (!pose) continue;
            if (pose == held)
                for (const Held& h : HeldPoses)
                    if (h.Pose == shownPose_) {
                        s.Centre.y = h.CentreY;
                        s.Half = h.Half;
                    }
            // The subject's near side stands its half width nearer than its centre.
            const float distance = Margin * std::max(s.Half.x / hx, s.Half.y / hy) + s.Half.x;
            const Quaternion look = pose->localRotation();
            pose->SetLocalPosition(s.Centre - look * Vector3(cx * distance, cy * distance, distance));
        }
    }

protected:
    void LateUpdate() override {
        const engine::Rect area = Area();
        Game::Shop::PreviewManager* manager = Manager.get();
        if (area.x == area_.x && area.y == area_.y && area.width == area_.width && area.height == area_.height && engine::Screen::width() == width_ &&
            engine::Screen::height() == height_ && (!manager || manager->currentPreviewAnim == shownPose_))
            return;
        const bool resized = engine::Screen::width() != width_ || engine::Screen::height() != height_ || area.x != area_.x || area.y != area_.y ||
                             area.width != area_.width || area.height != area_.height;
        width_ = engine::Screen::width();
        height_ = engine::Screen::height();
        Frame(area);
        // A camera at rest at its pose stays there when the window changes, and glides to its new
        // place for a pose held otherwise; a moving one heads for the new place.
        engine::Camera* camera = manager ? manager->PreviewCamera.get() : nullptr;
        engine::Transform* target = manager ? manager->cameraTargetTransform.get() : nullptr;
        if (!camera || !target || manager->needToMove) return;
        if (resized)
            camera->transform()->SetPositionAndRotation(target->position() - target->forward() * manager->currentAddCameraDistance,
                                                        target->rotation());
        else
            manager->needToMove = true;
    }

private:
    static constexpr float Margin = 1.08f;

    engine::Rect Area() {
        if (!pad_) {
            const std::string path = std::string(Economy::Canvas) + "/Shop/PreviewPad";
            if (GameObject* pad = GameObject::Find(path)) pad_ = dynamic_cast<engine::RectTransform*>(pad->transform());
        }
        const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
        engine::RectTransform* pad = pad_.get();
        if (!pad || w <= 0 || h <= 0) return ReferenceArea();
        const auto c = pad->GetWorldCorners();
        return {c[0].x / w, c[0].y / h, (c[2].x - c[0].x) / w, (c[2].y - c[0].y) / h};
    }

    engine::Ptr<engine::RectTransform> pad_;
    engine::Rect area_{};
    AnimType shownPose_ = AnimType::None;
    int width_ = 0, height_ = 0;
};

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

    // Camera poses, looking along -z, each framing its subject (see PreviewFraming); the eyes are
    // placed for the window's shape before the first frame and again whenever the area changes.
    const struct {
        PreviewCameraPositions position;
        Vector3 centre;
        engine::Vector2 half;
        float pitch;
    } poses[] = {
        // The mannequin with its arms out, turning on its stand; its head under a hat; its feet.
        {PreviewCameraPositions::Wardrobe, {-3.5f, 0.9f, 0}, {0.6f, 0.95f}, 4},
        {PreviewCameraPositions::WardrobeHead, {-3.5f, 1.6f, 0}, {0.5f, 0.4f}, 4},
        {PreviewCameraPositions::WardrobeLegs, {-3.5f, 0.45f, 0}, {0.5f, 0.5f}, 3},
        // The mannequin with what it holds: a minigun held out, a bat raised over its head.
        {PreviewCameraPositions::Weaponry, {0.5f, 1.37f, 0}, {1.55f, 1.42f}, 3},
        // What lies on the counter.
        {PreviewCameraPositions::Сounter, {-1.6f, 1.12f, 0}, {0.4f, 0.3f}, 11},
        {PreviewCameraPositions::CounterHigh, {-1.6f, 1.12f, 0}, {0.4f, 0.3f}, 28},
        // The vehicle on its turntable with the mannequin beside it.
        {PreviewCameraPositions::Garage, {7.4f, 0.9f, 0}, {2.8f, 0.95f}, 10},
        {PreviewCameraPositions::GarageRobot, {8, 1.6f, 0}, {2.9f, 1.7f}, 10},
    };
    auto* framing = room->AddComponent<PreviewFraming>();
    framing->HeldPoses = {{AnimType::Pistol, 0.92f, {0.8f, 0.95f}},  {AnimType::Rifle, 0.92f, {1.28f, 0.95f}},
                          {AnimType::Shotgun, 0.92f, {1.28f, 0.95f}}, {AnimType::Minigun, 0.92f, {1.55f, 0.95f}},
                          {AnimType::BaseBoll, 1.37f, {0.75f, 1.42f}}};
    for (const auto& p : poses) {
        const float down = p.pitch * engine::Mathf::Deg2Rad;
        const Quaternion look = Quat::LookRotation(Vector3(0, -std::sin(down), -std::cos(down)));
        GameObject* pose = Node("Camera" + std::string(engine::ToString(p.position)), *room, p.centre, look);
        manager->CamPositionsToTransforms.push_back({p.position, pose->transform()});
        framing->Subjects.push_back({pose->transform(), p.centre, p.half});
    }

    // The preview camera: drawn over the game's while the shop is open, the room's layer only.
    auto* cameraObject = Node(std::string(ShopRoom::Camera), *room, Vector3(0), Quat::Identity());
    auto* camera = cameraObject->AddComponent<engine::Camera>();
    camera->depth = -2;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = {0.12f, 0.14f, 0.2f, 1};
    camera->cullingMask = 1u << Layers::ShopRoom;
    camera->fieldOfView = PreviewFraming::FieldOfView;
    manager->PreviewCamera = camera;
    framing->Manager = manager;
    framing->Frame(PreviewFraming::ReferenceArea());
    const PreviewFraming::Subject& first = framing->Subjects[3];
    cameraObject->transform()->SetPositionAndRotation(first.Pose->position(), first.Pose->rotation());
    auto* light = Node("RoomLight", *room, {0, 5, 4}, Quat::Euler(40, 160, 0))->AddComponent<engine::Light>();
    light->type = engine::LightType::Directional;
    light->intensity = 1.1f;
    light->cullingMask = 1u << Layers::ShopRoom;

    BuildMannequin(*room, *manager);
    SetLayerDeep(*room, Layers::ShopRoom);
    managerObject->SetActive(true);
}

}  // namespace content
