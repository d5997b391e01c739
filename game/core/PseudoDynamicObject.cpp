/*
 * Turns a still prop into a physics body on a hard enough hit or on request, and undoes that when
 * its object is switched off. Awake records the resting pose, ReplaceOnDynamic adds the body and
 * starts the speed clamp, and OnDisable removes the body and restores the pose, so the cycle can
 * repeat. Two small helpers turn the sky and copy local poses between hierarchies.
 */
#include "game/core/PseudoDynamicObject.h"

#include "engine/base/Log.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"
#include "engine/time/Time.h"

namespace Game {

void PseudoDynamicObject::Awake() {
    initialPosition = transform()->position();
    initialRotation = transform()->rotation();
    // Done ahead of time because physics engines commonly require convex meshes on moving bodies,
    // and this object may become one.
    if (auto* mesh = GetComponent<engine::MeshCollider>()) mesh->SetConvex(true);
}

void PseudoDynamicObject::OnCollisionEnter(const engine::Collision& c) {
    // Contacts with colliders that have no rigidbody never wake the prop.
    if (alreadyDynamic || !c.rigidbody) return;
    const float impulse = engine::Vec3::Magnitude(c.impulse);
    if (IsDebug) engine::Debug::Log("PDO collision impule = {0}", impulse);
    if (impulse < StayImpulse) return;
    if (isAnimated)
        if (auto* a = animation.get()) a->Stop();
    // The hitting body keeps its speed instead of being stopped by the prop.
    c.rigidbody->SetVelocity(c.relativeVelocity);
    // Zero impulses: this call only makes the body, without an extra push.
    ReplaceOnDynamic(engine::Vector3(0), engine::Vector3(0));
}

void PseudoDynamicObject::ReplaceOnDynamic(const engine::Vector3& force, const engine::Vector3& direction) {
    if (isAnimated)
        if (auto* a = animation.get()) a->Stop();
    // A later call skips this and only adds its impulses to the existing body.
    if (!alreadyDynamic) {
        auto* rb = gameObject()->AddComponent<engine::Rigidbody>();
        rb->SetMass(static_cast<float>(BodyMass));
        body = rb;
        alreadyDynamic = true;
        StartCoroutine(ClampSpeed());
    }
    if (auto* rb = body.get()) {
        rb->AddForce(force, engine::ForceMode::Impulse);
        rb->AddTorque(direction, engine::ForceMode::Impulse);
    }
}

engine::Coroutine PseudoDynamicObject::ClampSpeed() {
    float left = RigidbodyClampSpeedPeriod;
    while (left > 0) {
        co_await engine::WaitForEndOfFrame{};
        left -= engine::Time::deltaTime();
        auto* rb = body.get();
        if (!rb) co_return;
        const engine::Vector3 v = rb->velocity();
        const float speed = engine::Vec3::Magnitude(v);
        // Scales the length and keeps the direction: at speed 150 with a limit of 75 the velocity
        // is halved.
        if (speed > MaxVelocity) rb->SetVelocity(v * (MaxVelocity / speed));
    }
}

void PseudoDynamicObject::OnDisable() {
    // Only when the object goes off (its sector), not when this component is merely disabled.
    if (gameObject()->activeInHierarchy() || !body) return;
    // The body goes first, so nothing simulates the prop once its pose is restored.
    engine::DestroyImmediate(body.get());
    body.reset();
    alreadyDynamic = false;
    transform()->SetPositionAndRotation(initialPosition, initialRotation);
    if (isAnimated)
        if (auto* a = animation.get()) a->SetEnabled(true);
    // Ends a clamp still running, which could otherwise carry on against the body of the next hit.
    StopAllCoroutines();
}

void SkyboxRotate::FixedUpdate() {
    if (auto& sky = engine::RenderSettings::Current().skybox) sky->SetFloat("_Rotation", engine::Time::time() * 0.35f);
}

namespace Utils {

void CopyTransforms(engine::Transform* ethalon, engine::Transform* subject) {
    if (!ethalon || !subject) return;
    subject->SetLocalPosition(ethalon->localPosition());
    subject->SetLocalRotation(ethalon->localRotation());
    subject->SetLocalScale(ethalon->localScale());
    for (int i = 0; i < ethalon->childCount(); ++i) {
        engine::Transform* child = ethalon->GetChild(i);
        engine::Transform* partner = nullptr;
        // Trying the same index first keeps siblings that share a name paired by position; a
        // search by name alone could not tell them apart.
        if (i < subject->childCount() && subject->GetChild(i)->gameObject()->name() == child->gameObject()->name()) partner = subject->GetChild(i);
        else partner = subject->Find(child->gameObject()->name());
        if (partner) CopyTransforms(child, partner);
    }
}

}  // namespace Utils

}  // namespace Game
