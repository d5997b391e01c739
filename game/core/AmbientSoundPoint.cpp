/*
 * Runs a set of looping sources from a distance check made every 0.5 s and a fade made every
 * frame. Start leads after a delay to Init, which takes the sources from the pool, builds the
 * trigger of a box zone and launches Detect. Detect starts and stops the loops of a sphere zone;
 * in a box zone the trigger callbacks do that. IsPlaing ties the parts together: Update fades
 * while it is set, SoftStop while it is clear, and an enclosing zone reads it to mute itself.
 */
#include "game/core/AmbientSoundPoint.h"

#include "engine/scene/Layers.h"
#include "engine/time/Time.h"
#include "game/core/Layers.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/core/PseudoDynamicObject.h"
#include "game/core/SoundManager.h"

namespace Game {

void AmbientSoundPoint::Start() {
    layer = Layers::AmbiantSound();
    auto& sounds = SoundManager::Instance();
    zoneVolume = sounds.GetSoundValue();
    sounds.AddValueChangeByType(SoundManager::SoundType::GameSound, this, [this](float v) {
        zoneVolume = v;
        ApplyVolumes();
    });
    Invoke([this] { Init(); }, DetectTimeOut);
}

void AmbientSoundPoint::Init() {
    if (engine::Transform* body = PlayerBody::Transform()) player = body;
    engine::GameObject* parent = engine::GameObject::Find(PointsParetName);
    zones.clear();
    for (auto* z : GetComponentsInChildren<AmbientSoundPoint>(true)) zones.emplace_back(z);
    if (layer >= 0) gameObject()->SetLayer(layer);
    auto* pools = PoolManager::Instance();
    for (std::size_t i = 0; i < AmbientPoints.size(); ++i) {
        AmbientPoint& p = AmbientPoints[i];
        // Without a prefab the zone gets no sources, yet the trigger and Detect are still set up
        // below.
        if (!AmbiantPointPrefab) break;
        engine::GameObject* copy = pools->GetFromPool(*AmbiantPointPrefab, transform()->position(), engine::Quat::Identity());
        if (!copy) continue;
        if (parent) copy->transform()->SetParent(parent->transform(), true);
        copy->transform()->SetPosition(transform()->position());
        copy->SetName(engine::Format("{0}_{1}", gameObject()->name(), static_cast<int>(i)));
        auto* source = copy->GetComponent<engine::AudioSource>();
        if (!source) continue;
        p.AudioSource = source;
        source->SetClip(p.AmbientSound);
        source->SetLoop(true);
        // Starting at the minimum makes the first play fade in instead of jumping to full volume.
        p.CurrentVolume = p.MinVolume;
        source->SetVolume(zoneVolume * p.CurrentVolume);
        source->SetMaxDistance(SwitchingDistance);
        if (auto& group = source->outputAudioMixerGroup()) p.AudioMixer = group->audioMixer;
    }
    if (CurrZoneType == ZoneType::Box) {
        auto* box = gameObject()->AddComponent<engine::BoxCollider>();
        box->SetSize(BoxRect);
        box->SetIsTrigger(true);
        trigger = box;
        gameObject()->AddComponent<ActivateOnTriggerStayHack>();
        // A box has no radius, so the mean of its sides stands in: 30 x 10 x 20 gives 20, and
        // Detect then enables the collider while the player is closer than 40 to the zone's
        // position.
        SwitchingDistance = (BoxRect.x + BoxRect.y + BoxRect.z) / 3;
    }
    inited = true;
    StartCoroutine(Detect());
}

engine::Coroutine AmbientSoundPoint::Detect() {
    while (true) {
        // Tested on every pass, so a player that is not there yet, or whose pointer has become
        // null, is looked up again every 0.5 s before the distance is taken.
        while (!player) {
            player = PlayerBody::Transform();
            if (!player) co_await engine::WaitForSeconds(DetectTimeOut);
        }
        const float d = engine::Vec3::Distance(transform()->position(), player->position());
        if (CurrZoneType == ZoneType::Sphere) {
            // At exactly the switching distance neither branch runs and the zone keeps its state.
            if (d < SwitchingDistance && !IsPlaing) StartLoops();
            else if (d > SwitchingDistance && IsPlaing) StopLoops();
        } else if (auto* box = trigger.get()) {
            box->SetEnabled(d < SwitchingDistance + SwithOfset);
        }
        bool inner = false;
        // The list holds this zone too, which must be skipped or it would mute itself as soon as
        // it played.
        for (const auto& z : zones)
            if (z && z.get() != this && z->IsPlaing) inner = true;
        // Muting sets in before the edge: with a distance of 10 the loops fade down from 9
        // outwards, so a sphere zone is already growing quieter when it stops past 10.
        muting = d > MuteLerpSensitivity * SwitchingDistance || inner;
        co_await engine::WaitForSeconds(DetectTimeOut);
    }
}

void AmbientSoundPoint::StartLoops() {
    IsPlaing = true;
    for (auto& p : AmbientPoints)
        if (auto* s = p.AudioSource.get()) {
            s->SetVolume(zoneVolume * p.CurrentVolume);
            if (!s->isPlaying()) s->Play();
        }
}

void AmbientSoundPoint::StopLoops() {
    IsPlaing = false;
    for (auto& p : AmbientPoints)
        if (auto* s = p.AudioSource.get()) s->Stop();
}

void AmbientSoundPoint::ApplyVolumes() {
    for (auto& p : AmbientPoints)
        if (auto* s = p.AudioSource.get()) s->SetVolume(zoneVolume * p.CurrentVolume);
}

bool AmbientSoundPoint::FadePass(bool towardMin) {
    const float k = engine::Time::deltaTime() * MuteLerpSpeed;
    for (auto& p : AmbientPoints) {
        auto* s = p.AudioSource.get();
        if (!s) continue;
        const float target = towardMin ? p.MinVolume : p.MaxVolume;
        // Each pass closes a share of the remaining gap: a 0.02 s frame gives k = 0.01, so 1% of
        // it. The steps shrink near the target, which is why arrival is tested with a tolerance of
        // 0.001.
        p.CurrentVolume = engine::Mathf::Lerp(p.CurrentVolume, target, k);
        s->SetVolume(zoneVolume * p.CurrentVolume);
        if (std::fabs(s->volume() - zoneVolume * target) < 0.001f) return true;
    }
    return false;
}

void AmbientSoundPoint::Update() {
    if (IsPlaing) FadePass(muting);
}

void AmbientSoundPoint::OnTriggerEnter(engine::Collider* other) {
    if (!other || !other->attachedRigidbody()) return;
    if (!IsPlaing) StartLoops();
}

void AmbientSoundPoint::OnTriggerExit(engine::Collider* other) {
    if (!other || !other->attachedRigidbody() || !IsPlaing) return;
    // Cleared before the coroutine starts, because SoftStop runs only while it is false; it also
    // keeps Update from fading the same sources at the same time.
    IsPlaing = false;
    StartCoroutine(SoftStop());
}

engine::Coroutine AmbientSoundPoint::SoftStop() {
    while (!IsPlaing) {
        co_await engine::WaitForSeconds(engine::Time::deltaTime());
        if (IsPlaing) co_return;  // the player came back: the loops go on
        if (FadePass(true)) break;
    }
    if (!IsPlaing) StopLoops();
}

}  // namespace Game
