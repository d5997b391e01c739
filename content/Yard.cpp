/*
 * Puts together a small test scene under one root object: a ground slab, a humanoid body with a
 * separate head hit box, and a crate that physics can move. BuildYard creates the root and moves
 * it to the requested origin, then each helper hangs its piece below it, so the offsets are
 * relative to the yard. The body depends on content registered elsewhere, its humanoid template
 * and its wake-up template, both looked up by name.
 */
#include "content/Yard.h"

#include <string>

#include "content/Actors.h"
#include "content/Assets.h"
#include "content/Tables.h"
#include "engine/audio/AudioClip.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/scene/SceneAll.h"
#include "game/player/Human.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

namespace {

void BuildGround(GameObject& yard) {
    auto* ground = GameObject::Create("YardGround", yard.transform());
    ground->SetLayer(Layers::Terrain);
    auto* box = ground->AddComponent<engine::BoxCollider>();
    // 14 m square, its top at the yard's height.
    box->SetCenter({0, -0.1f, 0});
    box->SetSize({14, 0.2f, 14});
    assets::AddVisual(*ground, "Slab", assets::Shape::Cube, assets::Material("YardConcrete", {0.55f, 0.55f, 0.52f, 1}),
                      {0, -0.1f, 0}, {14, 0.2f, 14});
}

void BuildBody(GameObject& yard) {
    GameObject* body = engine::Instantiate(ActorTemplates::Humanoid, yard.transform());
    body->SetName(std::string(Yard::Body));
    body->transform()->SetLocalPosition({0, 0, 0});
    // Set the body up before it wakes: its creation hook reads the wake-up template.
    body->SetActive(false);
    auto* human = body->AddComponent<Game::Humanoid::Human>();
    human->RagdollWakeUper = engine::Templates::Find(Yard::WakeUpTemplate);
    human->rootModel = body;  // the rig hangs right under the body
    // Names count from 1 while the index counts from 0: the two lengths give "YardFootstep1" of
    // 0.4 s and "YardFootstep2" of 0.5 s.
    for (std::size_t i = 0; i < std::size(Yard::FootstepLengths); ++i)
        human->footsteps.push_back(
            engine::AudioClip::CreateSilent("YardFootstep" + std::to_string(i + 1), Yard::FootstepLengths[i]));
    human->SwimSplashes.push_back(engine::AudioClip::CreateSilent("YardSplash1", Yard::SplashLength));
    human->Faction = Game::Factions::Faction::Civilian;

    // A head hit box forwarding to the body.
    engine::Transform* head = body->transform()->Find("metarig/hips/spine/chest/neck/head");
    // If the rig has no bone at that path, the hit box hangs on the body's root instead, so it
    // still exists but sits at the root and not at the head.
    auto* box = GameObject::Create(std::string(Yard::HitBox), head ? head : body->transform());
    box->SetLayer(Layers::Character);
    auto* sphere = box->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.15f);
    sphere->SetIsTrigger(true);
    auto* receiver = box->AddComponent<Game::Damage::BodyPartDamageReciever>();
    receiver->RerouteEntity = human;
    receiver->DamageCounter = Yard::HeadDamageCounter;

    // Wake the body only when its fields, clips and hit box are in place; Initialization then runs
    // on an active object.
    body->SetActive(true);
    human->Initialization(true);
}

void BuildCrate(GameObject& yard) {
    auto* crate = GameObject::Create(std::string(Yard::Crate), yard.transform());
    crate->SetLayer(Layers::BigDynamic);
    // Half the crate's 1 m height, so its underside rests level with the slab's top at y = 0.
    crate->transform()->SetLocalPosition({0, 0.5f, 6});
    auto* box = crate->AddComponent<engine::BoxCollider>();
    box->SetSize({1, 1, 1});
    crate->AddComponent<engine::Rigidbody>()->SetMass(50);
    assets::AddVisual(*crate, "Planks", assets::Shape::Cube, assets::Material("YardCrateWood", {0.55f, 0.38f, 0.2f, 1}),
                      {0, 0, 0}, {1, 1, 1});
}

}  // namespace

// The wake-up template the yard's body names is the people's (content/Npcs.h).
void RegisterYardTemplates() {}

void BuildYard(const Vector3& origin) {
    auto* yard = GameObject::Create(std::string(Yard::Root));
    yard->transform()->SetPosition(origin);
    BuildGround(*yard);
    BuildBody(*yard);
    BuildCrate(*yard);
}

}  // namespace content
