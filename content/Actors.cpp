/*
 * Assembles the humanoid, the pistol and the cars from primitive shapes and registers each builder
 * under its template name. A builder receives a root object and hangs named children below it, and
 * the helpers place each child relative to its parent. The car builders here fill a CarLook and go
 * through BuildCarKind, which makes the body, wheels and points before handing the same
 * measurements to MakeDrivableCar. Child names matter as much as positions, because later steps
 * find the parts by name. Materials are shared by name, so a separate colour needs a separate
 * name.
 */
#include "content/Actors.h"

#include <string>

#include "content/Assets.h"
#include "content/Explosions.h"
#include "content/Tables.h"
#include "content/Vehicles.h"
#include "content/VehiclesAddOns.h"
#include "content/VehiclesHeavy.h"
#include "content/VehiclesTwoWheel.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"

namespace content {

using assets::AddVisual;
using assets::Shape;
using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// The child copies the parent's layer as it stands at this moment, so a builder sets the root's
// layer before adding parts.
GameObject* Bone(GameObject& parent, std::string_view name, const Vector3& local) {
    auto* go = GameObject::Create(std::string(name), parent.transform());
    go->SetLayer(parent.layer());
    go->transform()->SetLocalPosition(local);
    return go;
}

// A Bone that can also be turned; the markers that need a facing pass a rotation.
GameObject* Point(GameObject& parent, std::string_view name, const Vector3& local,
                  const engine::Quaternion& rotation = engine::Quaternion(1, 0, 0, 0)) {
    auto* go = Bone(parent, name, local);
    go->transform()->SetLocalRotation(rotation);
    return go;
}

// Limbs and joints pass the bone's own name, side included, so "forearm.R" gives "forearm.R_geo".
std::string Geo(std::string_view bone) { return std::string(bone) + "_geo"; }

// A capsule limb hanging down from its bone: `length` long, `width` thick.
void Limb(GameObject& bone, float length, float width, const std::shared_ptr<engine::Material>& m) {
    // The capsule mesh is two units tall, hence the halved length in the scale. Moving the centre
    // down by the same half puts the top at the joint: a 0.30 limb has its centre at -0.15 and
    // spans 0 to -0.30.
    AddVisual(bone, Geo(bone.name()), Shape::Capsule, m, {0, -length / 2, 0}, {width, length / 2, width});
}

// Each joint sits at the end of the limb above it: the forearm bone at -0.30 matches the upper
// arm's 0.30 length, and the hand at -0.27 matches the forearm. Change a limb's length and the
// next bone's offset together, or a gap or overlap appears at the joint.
void Arm(GameObject& chest, const char* side, float sign) {
    auto skin = assets::Material("BodySkin", {0.87f, 0.68f, 0.55f, 1});
    auto shirt = assets::Material("BodyShirt", {0.15f, 0.35f, 0.75f, 1});
    const std::string s = side;
    auto* shoulder = Bone(chest, "shoulder" + s, {sign * 0.17f, 0.18f, 0});
    AddVisual(*shoulder, Geo(shoulder->name()), Shape::Sphere, shirt, {0, 0, 0}, {0.14f, 0.14f, 0.14f});
    auto* upper = Bone(*shoulder, "upper_arm" + s, {sign * 0.05f, 0, 0});
    Limb(*upper, 0.30f, 0.11f, shirt);
    auto* fore = Bone(*upper, "forearm" + s, {0, -0.30f, 0});
    Limb(*fore, 0.27f, 0.09f, skin);
    auto* hand = Bone(*fore, "hand" + s, {0, -0.27f, 0});
    AddVisual(*hand, Geo(hand->name()), Shape::Cube, skin, {0, -0.06f, 0}, {0.07f, 0.12f, 0.04f});
    // The sign decides both the mirroring and which placeholders the hand gets, while `side` only
    // names the bones, so callers must keep the two in agreement.
    if (sign > 0) {
        auto* weapons = Point(*hand, "WeaponsPlaceholder", {0, -0.08f, 0.02f});
        Point(*weapons, "Fists", {0, 0, 0});
        Point(*hand, "HookPlaceholder", {0, -0.1f, 0.05f});
    } else {
        Point(*hand, "LeftWeaponsPlaceholder", {0, -0.08f, 0.02f});
    }
}

// The lengths add up to a foot on the ground: hips at 0.95, thigh at 0.90, shin at 0.45, foot bone
// at 0.05. The shoe box is centred 0.03 lower and is 0.07 high, so its sole ends about 0.015 below
// the origin.
void Leg(GameObject& hips, const char* side, float sign) {
    auto pants = assets::Material("BodyPants", {0.2f, 0.2f, 0.25f, 1});
    auto shoes = assets::Material("BodyShoes", {0.1f, 0.08f, 0.06f, 1});
    const std::string s = side;
    auto* thigh = Bone(hips, "thigh" + s, {sign * 0.1f, -0.05f, 0});
    Limb(*thigh, 0.45f, 0.15f, pants);
    auto* shin = Bone(*thigh, "shin" + s, {0, -0.45f, 0});
    Limb(*shin, 0.40f, 0.12f, pants);
    auto* foot = Bone(*shin, "foot" + s, {0, -0.40f, 0});
    AddVisual(*foot, Geo(foot->name()), Shape::Cube, shoes, {0, -0.03f, 0.06f}, {0.1f, 0.07f, 0.24f});
}

void BuildHumanoid(GameObject& root) {
    root.SetLayer(Layers::Character);
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    // Centre 0.9 with height 1.8 makes the capsule span 0 to 1.8, so its bottom rests at the
    // root's origin.
    capsule->SetCenter({0, 0.9f, 0});
    capsule->SetHeight(1.8f);
    capsule->SetRadius(0.3f);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(70);
    // Without this, contacts and pushes would tip the upright capsule over; turning is left to
    // code.
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    BuildHumanoidRig(root);
    // The trigger through which the body senses vehicles, stations and quest points.
    auto* sensor = GameObject::Create("CharacterSensor", root.transform());
    // Replaces the Character layer with the sensor's own, so that collision filtering can treat
    // the trigger apart from the solid body.
    sensor->SetLayer(Layers::CollisionSensor);
    auto* trigger = sensor->AddComponent<engine::SphereCollider>();
    // The sphere shares the capsule's centre and reaches 0.7 m past its 0.3 m radius on every
    // side.
    trigger->SetCenter({0, 0.9f, 0});
    trigger->SetRadius(1.0f);
    trigger->SetIsTrigger(true);
}

void BuildPistol(GameObject& root) {
    auto metal = assets::Material("GunMetal", {0.12f, 0.12f, 0.14f, 1});
    AddVisual(root, "Slide", Shape::Cube, metal, {0, 0.03f, 0.06f}, {0.03f, 0.035f, 0.18f});
    AddVisual(root, "Grip", Shape::Cube, metal, {0, -0.04f, 0}, {0.028f, 0.11f, 0.04f}, engine::Quat::Euler(15, 0, 0));
    // Level with the slide and just ahead of it: the slide's front face is at 0.06 + 0.09 = 0.15,
    // the muzzle at 0.16.
    Point(root, "Muzzle", {0, 0.03f, 0.16f});
}

// Vehicle parts shared by the car kinds.
struct CarLook {
    Vector3 size{1.9f, 1.4f, 4.4f};  // body box: width, height (cabin included), length
    // Used as the material's cache key, so looks with different colours need different paint
    // names.
    const char* paint = "BodyPaint";
    Color color{0.7f, 0.1f, 0.1f, 1};
    std::string_view cabin = VehicleTemplates::CarCabin;
    bool forTransformer = false;
};

// Proportions follow the look's size, with the lower 60% of the height for the chassis and the
// upper 40% for the cabin, while wheel size and ground clearance are fixed. The root's layer comes
// first because Point and AddVisual copy it downwards.
void BuildCarKind(GameObject& root, const CarLook& look) {
    root.SetLayer(Layers::BigDynamic);
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(1200);
    const float w = look.size.x, h = look.size.y, l = look.size.z;
    const float wheelRadius = 0.35f, groundClear = 0.25f;
    // The chassis box stands above the wheels; the cabin is drawn on top.
    auto* chassis = GameObject::Create("Body", root.transform());
    chassis->SetLayer(Layers::BigDynamic);
    auto* box = chassis->AddComponent<engine::BoxCollider>();
    // For the default height of 1.4 the box is 0.84 high and centred at 0.67, so it spans 0.25 to
    // 1.09. It covers the chassis only; the cabin has no collider here.
    box->SetCenter({0, groundClear + h * 0.3f, 0});
    box->SetSize({w, h * 0.6f, l});
    auto paint = assets::Material(look.paint, look.color);
    auto glass = assets::Material("CarGlass", {0.25f, 0.35f, 0.45f, 1});
    auto tyre = assets::Material("Tyre", {0.05f, 0.05f, 0.05f, 1});
    // The low-detail body, shown while no cabin model is out.
    auto* simple = Point(root, "SimpleModel", {0, 0, 0});
    AddVisual(*simple, "Chassis", Shape::Cube, paint, {0, groundClear + h * 0.3f, 0}, {w, h * 0.6f, l});
    // Starts where the chassis ends: centred at 1.37 and 0.56 high, it spans 1.09 to 1.65 for the
    // default size.
    AddVisual(*simple, "Cabin", Shape::Cube, glass, {0, groundClear + h * 0.8f, -l * 0.05f}, {w * 0.9f, h * 0.4f, l * 0.5f});
    // Doors: their pivots at the front edge so they can swing open.
    for (float side : {-1.0f, 1.0f}) {
        auto* door = Point(*simple, side < 0 ? "LeftDoor" : "RightDoor", {side * w / 2, groundClear + h * 0.35f, l * 0.15f});
        // The panel is 1.1 long and centred 0.55 behind the pivot, so its front edge lies on the
        // pivot and a turn of the door object swings it like a hinge.
        AddVisual(*door, "Panel", Shape::Cube, paint, {side * 0.03f, 0, -0.55f}, {0.06f, h * 0.45f, 1.1f});
    }
    // The simplified collider that stands in for the wheels while nobody drives.
    auto* substrate = GameObject::Create("VehicleSubstrateColider", root.transform());
    substrate->SetLayer(Layers::BigDynamic);
    auto* sub = substrate->AddComponent<engine::BoxCollider>();
    sub->SetCenter({0, groundClear / 2 + 0.05f, 0});
    sub->SetSize({w * 0.8f, groundClear, l * 0.7f});
    // Starts inactive, so that it and the wheel colliders are not both in play on a fresh car.
    substrate->SetActive(false);
    // Wheels.
    auto* wheels = GameObject::Create("Wheels", root.transform());
    wheels->SetLayer(Layers::BigDynamic);
    const char* names[4] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    for (int i = 0; i < 4; ++i) {
        // Must agree with the order of `names`: odd indices are on the right (+x) and the first
        // two are at the front (+z). The default size gives x = ±0.75 and z = ±1.4.
        const float x = (i % 2 ? 1.0f : -1.0f) * (w / 2 - 0.2f), z = (i < 2 ? 1.0f : -1.0f) * (l / 2 - 0.8f);
        // At rest the suspension sags about 0.1 m under the car's weight, so the tyres meet the
        // ground with the car's origin on it.
        auto* wheel = Point(*wheels, names[i], {x, wheelRadius + 0.02f, z});
        auto* wc = wheel->AddComponent<engine::WheelCollider>();
        wc->SetRadius(wheelRadius);
        wc->SetSuspensionDistance(0.2f);
        wc->SetMass(20);
        // Each wheel bears roughly 1200 × 9.81 / 4 = 2943 N, which presses a 35000 spring in by
        // about 0.08 m. A new mass or stiffness changes this sag, and with it the wheel height
        // needed above.
        wc->SetSuspensionSpring({35000, 4500, 0.5f});
        // The cylinder mesh stands along y with a diameter and height of 1, so the scale makes a
        // tyre 0.7 across and 0.25 wide, and the 90 degree roll lays its axis along the axle.
        AddVisual(*wheel, "Tyre", Shape::Cylinder, tyre, {0, 0, 0}, {wheelRadius * 2, 0.25f, wheelRadius * 2},
                  engine::Quat::Euler(0, 0, 90));
    }
    // Authored points.
    auto* points = GameObject::Create("VehiclePoints", root.transform());
    // Low, so the car keeps its wheels down in a hard turn.
    Point(*points, "CenterOfMass", {0, 0.3f, 0});
    Point(*points, "DriverPosition", {-w * 0.22f, groundClear + 0.35f, 0.1f});
    Point(*points, "PassengerPosition", {w * 0.22f, groundClear + 0.35f, 0.1f});
    // The traffic driver's look-ahead box starts here, at the front bumper.
    Point(*points, "TrafficDriverPosition", {0, groundClear + 0.35f, l / 2 + 0.1f});
    // A yaw of 90 faces +x and -90 faces -x. The enter points therefore look towards the car from
    // either side, and the exit points on the left look away from it.
    Point(*points, "EnterFromLeft", {-w / 2 - 0.6f, 0, 0.2f}, engine::Quat::Euler(0, 90, 0));
    Point(*points, "EnterFromRight", {w / 2 + 0.6f, 0, 0.2f}, engine::Quat::Euler(0, -90, 0));
    Point(*points, "ForcedExit", {-w / 2 - 0.8f, 0, -0.3f}, engine::Quat::Euler(0, -90, 0));
    Point(*points, "ForcedEnter", {-w / 2 - 0.6f, 0, 0.2f}, engine::Quat::Euler(0, 90, 0));
    Point(*points, "DeadExit", {-w / 2 - 0.7f, 0, 0.4f}, engine::Quat::Euler(0, -90, 0));
    Point(*points, "JumpOutPosition", {-w / 2 - 1.5f, 0.5f, 0});
    // Repeats the CenterOfMass marker's position for the rigidbody itself; keep the two equal.
    rb->SetCenterOfMass({0, 0.3f, 0});
    CarParts parts;
    parts.width = w;
    parts.height = h;
    parts.length = l;
    parts.groundClear = groundClear;
    parts.wheelRadius = wheelRadius;
    parts.cabin = look.cabin;
    parts.forTransformer = look.forTransformer;
    // Comes after the body, wheels and points are in place, and receives the very numbers they
    // were built from.
    MakeDrivableCar(root, parts);
    AddVehicleFire(root, false);
}

void BuildCar(GameObject& root) { BuildCarKind(root, {}); }

void BuildPoliceCar(GameObject& root) {
    CarLook look;
    look.paint = "BodyPolice";
    look.color = {0.95f, 0.95f, 0.97f, 1};
    look.cabin = VehicleTemplates::PoliceCarCabin;
    BuildCarKind(root, look);
    // BuildCarKind has to run first, since it creates the child looked up here. Hanging the lights
    // below SimpleModel makes them show and hide with the low-detail body.
    auto* chassis = root.transform()->Find("SimpleModel")->gameObject();
    AddVisual(*chassis, "SirenRed", Shape::Cube, assets::Material("SirenRed", {1, 0.1f, 0.1f, 1}), {-0.3f, 1.55f, 0},
              {0.5f, 0.12f, 0.25f});
    AddVisual(*chassis, "SirenBlue", Shape::Cube, assets::Material("SirenBlue", {0.1f, 0.2f, 1, 1}), {0.3f, 1.55f, 0},
              {0.5f, 0.12f, 0.25f});
    AddPoliceSiren(root);
}

void BuildTaxi(GameObject& root) {
    CarLook look;
    look.paint = "BodyTaxi";
    look.color = {0.95f, 0.78f, 0.1f, 1};
    look.cabin = VehicleTemplates::TaxiCarCabin;
    BuildCarKind(root, look);
    // The sign belongs to the low-detail body, so it goes below SimpleModel and not below the
    // root.
    auto* chassis = root.transform()->Find("SimpleModel")->gameObject();
    AddVisual(*chassis, "TaxiSign", Shape::Cube, assets::Material("TaxiSign", {1, 1, 0.85f, 1}), {0, 1.55f, 0},
              {0.6f, 0.18f, 0.25f});
}

}  // namespace

// Nesting order and names must match the paths in Rig, or lookups by path fail. Offsets add up
// along the chain: 0.95 + 0.1 + 0.2 + 0.25 + 0.08 puts the head bone at 1.58, and the head's
// sphere tops out at about 1.83.
void BuildHumanoidRig(GameObject& root) {
    auto skin = assets::Material("BodySkin", {0.87f, 0.68f, 0.55f, 1});
    auto shirt = assets::Material("BodyShirt", {0.15f, 0.35f, 0.75f, 1});
    auto pants = assets::Material("BodyPants", {0.2f, 0.2f, 0.25f, 1});
    auto* metarig = Bone(root, Rig::Metarig, {0, 0, 0});
    auto* hips = Bone(*metarig, "hips", {0, 0.95f, 0});
    AddVisual(*hips, Geo("hips"), Shape::Cube, pants, {0, 0, 0}, {0.34f, 0.16f, 0.2f});
    auto* spine = Bone(*hips, "spine", {0, 0.1f, 0});
    AddVisual(*spine, Geo("spine"), Shape::Cube, shirt, {0, 0.1f, 0}, {0.32f, 0.2f, 0.19f});
    auto* chest = Bone(*spine, "chest", {0, 0.2f, 0});
    AddVisual(*chest, Geo("chest"), Shape::Cube, shirt, {0, 0.1f, 0}, {0.4f, 0.26f, 0.22f});
    auto* neck = Bone(*chest, "neck", {0, 0.25f, 0});
    AddVisual(*neck, Geo("neck"), Shape::Capsule, skin, {0, 0.04f, 0}, {0.09f, 0.05f, 0.09f});
    auto* head = Bone(*neck, "head", {0, 0.08f, 0});
    AddVisual(*head, Geo("head"), Shape::Sphere, skin, {0, 0.12f, 0.01f}, {0.22f, 0.25f, 0.23f});
    // The suffix completes the bone names, so ".R" yields "shoulder.R"; +1 puts that side at +x,
    // the right of a body facing +z.
    Arm(*chest, ".R", 1);
    Arm(*chest, ".L", -1);
    Leg(*hips, ".R", 1);
    Leg(*hips, ".L", -1);
}

// Gives other sources access to the file-local builder, with the same collider, rigidbody, rig and
// sensor.
void BuildHumanoidBody(GameObject& root) { BuildHumanoid(root); }

void BuildTransformerCar(GameObject& root, const char* paint, const engine::Color& color) {
    CarLook look;
    look.paint = paint;
    look.color = color;
    // Changes nothing in the shape; BuildCarKind only passes it on to MakeDrivableCar.
    look.forTransformer = true;
    BuildCarKind(root, look);
}

void BuildPaintedCar(GameObject& root, const char* paint, const engine::Color& color) {
    CarLook look;
    look.paint = paint;
    look.color = color;
    BuildCarKind(root, look);
}

// The names are views, so each is copied into a string for the registry. The last three calls
// bring in the vehicle kinds built elsewhere.
void RegisterActors() {
    using namespace ActorTemplates;
    engine::Templates::Register(std::string(Humanoid), BuildHumanoid);
    engine::Templates::Register(std::string(Pistol), BuildPistol);
    engine::Templates::Register(std::string(Car), BuildCar);
    engine::Templates::Register(std::string(PoliceCar), BuildPoliceCar);
    engine::Templates::Register(std::string(Taxi), BuildTaxi);
    RegisterTwoWheelTemplates();
    RegisterVehicleAddOnTemplates();
    RegisterHeavyVehicleTemplates();
}

}  // namespace content
