/*
 * Readies a cabin model for use and tidies it afterwards. Init gives its body renderers the
 * material of the seat's chosen vehicle; DeInit copies the animated hierarchy's poses back from
 * the template, so that doors left open do not carry over to the next use.
 */
#include "game/vehicles/VehicleCabin.h"

#include "engine/render/Renderer.h"
#include "game/vehicles/SeatOccupant.h"

namespace Game {
namespace Vehicles {

namespace {

// Local poses of `from`'s hierarchy onto `to`'s, child by child.
void CopyLocalPoses(const engine::Transform* from, engine::Transform* to) {
    if (!from || !to) return;
    to->SetLocalPosition(from->localPosition());
    to->SetLocalRotation(from->localRotation());
    to->SetLocalScale(from->localScale());
    const int n = std::min(from->childCount(), to->childCount());
    // Children are paired by index up to the shorter list, so both hierarchies need the same child
    // order; surplus children keep their pose.
    for (int i = 0; i < n; ++i) CopyLocalPoses(from->GetChild(i), to->GetChild(i));
}

}  // namespace

void CarSpecific::Init() {
    auto* seat = PlayerSeat();
    auto* vehicle = seat ? seat->ChosenVehicle() : nullptr;
    if (!vehicle) return;
    const auto& body = vehicle->GetBodyMaterial();
    if (!body) return;
    for (const auto& handle : BodyRenderers)
        if (auto* renderer = handle.get()) renderer->SetSharedMaterial(body);
}

void CarSpecific::DeInit() {
    auto* own = CarAnimator.get();
    if (!own) return;
    const auto* prefab = engine::Templates::Find(gameObject()->templateName());
    const auto* prototype = prefab ? prefab->GetPrototypeComponent<CarSpecific>() : nullptr;
    const auto* authored = prototype ? prototype->CarAnimator.get() : nullptr;
    if (authored) CopyLocalPoses(authored->transform(), own->transform());
}

}  // namespace Vehicles
}  // namespace Game
