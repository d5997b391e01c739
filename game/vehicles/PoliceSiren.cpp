#include "game/vehicles/PoliceSiren.h"

#include "game/vehicles/DrivableVehicle.h"
#include "game/vehicles/DummyDriver.h"

namespace Game {
namespace Vehicles {

namespace {
void Show(engine::GameObject* object, bool on) {
    if (object) object->SetActive(on);
}
}  // namespace

// ---------------------------------------------------------------- PoliceSiren

void PoliceSiren::Awake() {
    slowUpdateProc = std::make_unique<SlowUpdateProc>([this] { ChangeLight(); }, ChangeLightTime);
    DeInit();
}

void PoliceSiren::Init() {
    if (SirenSound)
        if (auto* source = SirenAudioSource.get()) source->SetClip(SirenSound);
    // By then the traffic code has seated the driver.
    Invoke("InitDummyDriver", DriverCheckDelay);
}

void PoliceSiren::InitDummyDriver() {
    auto* driver = GetComponentInChildren<Vehicles::DummyDriver>();
    currentDummyDriver = driver;
    if (!driver) return;
    driver->DummyExitEvent.Add(this, &PoliceSiren::DeInit);
    if (auto* source = SirenAudioSource.get()) source->Play();
    StartCoroutine(MiniMapMarks());
    working = true;
}

void PoliceSiren::DeInit() {
    if (auto* source = SirenAudioSource.get()) {
        source->Stop();
        source->SetClip(nullptr);
    }
    for (auto* object : {BlueLight.get(), RedLight.get(), BlueMark.get(), RedMark.get()}) Show(object, false);
    // A vehicle gone back to its pool with its driver still in it: his leaving later must not
    // switch off the siren of the vehicle's next use.
    if (auto* driver = currentDummyDriver.get()) driver->DummyExitEvent.Remove(this, &PoliceSiren::DeInit);
    currentDummyDriver.reset();
    working = false;
    StopAllCoroutines();
    CancelInvoke();
}

void PoliceSiren::FixedUpdate() {
    if (working && slowUpdateProc) slowUpdateProc->ProceedOnFixedUpdate();
}

void PoliceSiren::ChangeLight() {
    activeRedLight = !activeRedLight;
    // One group at a time: the one whose turn it is shows, the other goes dark.
    Show(RedLight.get(), activeRedLight);
    Show(BlueLight.get(), !activeRedLight);
}

engine::Coroutine PoliceSiren::MiniMapMarks() {
    for (;;) {
        activeRedMark = !activeRedMark;
        Show(RedMark.get(), activeRedMark);
        Show(BlueMark.get(), !activeRedMark);
        for (int i = 0; i < MarkFrames; ++i) co_await engine::WaitForEndOfFrame();
    }
}

// ---------------------------------------------------------------- OnCollisionEnterRerouting

void OnCollisionEnterRerouting::OnCollisionEnter(const engine::Collision& collision) {
    if (auto* vehicle = Reciever.get()) vehicle->CollisionFromChild(collision);
}

}  // namespace Vehicles
}  // namespace Game
