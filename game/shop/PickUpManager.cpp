/*
 * Places pick-ups from templates and keeps two records, the dropped list and the taken set. Each
 * Generate call makes sure the templates are sorted by kind, chooses one and hands it to Place, or
 * throws when none fits. Place draws a copy from the pool and RegisterPickup lists it, retiring
 * the oldest when the list is full. A copy leaves the list on a take, a retirement or a return to
 * the pool, while its taken mark lasts until it is initialised, registered again or destroyed.
 */
#include "game/shop/PickUpManager.h"

#include "engine/base/Random.h"
#include "game/core/PointSoundManager.h"
#include "game/core/PoolManager.h"
#include "game/shop/QuestPickUp.h"

namespace Game {
namespace Economy {

// Lets callers that know only the interface reach the manager, which is created if the scene has
// none.
IPickUpDrops* PickUpDrops() { return PickUpManager::Instance(); }

void PickUpManager::Start() { BuildMaps(); }

// Runs from Start and from each Generate call, since a drop may be asked for before Start. Only
// the first run does the work, so templates added to the lists later are not picked up.
void PickUpManager::BuildMaps() {
    if (mapsBuilt) return;
    mapsBuilt = true;
    for (const engine::Template* t : Pickups) {
        if (!t) continue;
        // A template is filed under the first kind that matches. Weapon pick-ups match none of
        // these and come from WeaponPickUps below.
        if (auto* k = t->GetPrototypeComponent<BulletsPickup>()) bulletsTemplates.push_back({t, k});
        else if (auto* h = t->GetPrototypeComponent<HealthPickup>()) healthTemplates.push_back({t, h});
        else if (auto* m = t->GetPrototypeComponent<MoneyPickup>()) moneyTemplates.push_back({t, m});
        else if (auto* e = t->GetPrototypeComponent<EnergyPickup>()) energyTemplates.push_back({t, e});
        else if (auto* c = t->GetPrototypeComponent<CollectionPickup>()) collectionTemplates.push_back({t, c});
    }
    for (const auto& w : WeaponPickUps) {
        bool known = false;
        for (auto& entry : weaponTemplates)
            if (entry.first == w.WeaponName) {
                // A later entry for the same weapon replaces the earlier one, even if its template
                // is null.
                entry.second = w.Pickup;
                known = true;
            }
        if (!known) weaponTemplates.emplace_back(w.WeaponName, w.Pickup);
    }
}

void PickUpManager::GenerateMoneyOnPoint(const engine::Vector3& position) {
    BuildMaps();
    if (moneyTemplates.empty()) throw engine::Exception("Pickup Money not assigned!");
    // Money uses the first template listed; energy uses the last.
    Place(*moneyTemplates.front().prefab, position);
}

void PickUpManager::GenerateBulletsOnPoint(const engine::Vector3& position, Weapons::AmmoTypes type) {
    BuildMaps();
    for (const auto& e : bulletsTemplates)
        if (e.kind->BulletType == type) return Place(*e.prefab, position);
    throw engine::Exception("Pickup bullets for weapon " + std::string(engine::ToString(type)) + " not assigned!");
}

void PickUpManager::GenerateHealthPackOnPoint(const engine::Vector3& position, HealthPackType type) {
    BuildMaps();
    // Kept so that the exception names the type asked for, not the one drawn.
    const HealthPackType requested = type;
    // Draws 0, 1 or 2, the upper bound being exclusive, for Small, Medium or Large. The drawn size
    // needs a template of its own, or the call throws.
    if (type == HealthPackType::Random) type = static_cast<HealthPackType>(engine::Random::Range(0, 3));
    for (const auto& e : healthTemplates)
        if (e.kind->HealthPackType == type) return Place(*e.prefab, position);
    throw engine::Exception("Pickup for Helathpack type of " + std::string(engine::ToString(requested)) + " not assigned!");
}

void PickUpManager::GenerateEnergyOnPoint(const engine::Vector3& position) {
    BuildMaps();
    if (energyTemplates.empty()) throw engine::Exception("Pickup Energy not assigned!");
    Place(*energyTemplates.back().prefab, position);
}

void PickUpManager::GenerateWeaponOnPoint(const engine::Vector3& position, Weapons::WeaponNameList weapon) {
    BuildMaps();
    // An entry with a null template counts as not assigned and ends in the exception.
    for (const auto& [name, prefab] : weaponTemplates)
        if (name == weapon && prefab) return Place(*prefab, position);
    throw engine::Exception("Pickup for weapon " + std::string(engine::ToString(weapon)) + " not assigned!");
}

void PickUpManager::Place(const engine::Template& prefab, const engine::Vector3& position) {
    auto* copy = PoolManager::Instance()->GetFromPool<PickUp>(prefab, position, engine::Quat::Identity());
    if (copy) RegisterPickup(copy);
}

void PickUpManager::RegisterPickup(PickUp* pickUp) {
    if (!pickUp) return;
    // Room is made before the new copy is added: with 20 listed, one retires and the list is back
    // at 20 afterwards.
    while (static_cast<int>(dropedPickup.size()) >= MaxPlacedPickups) {
        // The handle is copied and its entry removed before the return, because the return
        // callback below edits this same list.
        engine::Ptr<PickUp> oldest = dropedPickup.front();
        dropedPickup.pop_front();
        // The object was destroyed in the meantime, so only its entry has to go.
        if (!oldest) continue;
        // Marked before it goes back, so its respawn point, asking as it returns, sees it taken.
        takedPickup.insert(oldest.get());
        oldest->ReturnPickup();
    }
    dropedPickup.emplace_back(pickUp);
    // A copy that still carries a mark from an earlier take starts afresh.
    takedPickup.erase(pickUp);
    // Whatever sends the copy back (a take, its sector check, a retirement) ends its listing.
    if (auto* pools = PoolManager::Registered())
        pools->AddBeforeReturnEvent(pickUp->gameObject(), [self = engine::Ptr<PickUpManager>(this), handle = engine::Ptr<PickUp>(pickUp)](engine::GameObject*) {
            // Handles rather than raw pointers are captured, as the manager may be gone by the
            // time the copy returns.
            if (!self) return;
            auto& dropped = self->dropedPickup;
            for (auto it = dropped.begin(); it != dropped.end(); ++it)
                if (*it == handle) {
                    // Erasing invalidates the iterator, so the loop has to stop here. After a take
                    // or a retirement the entry is already gone and the search finds nothing.
                    dropped.erase(it);
                    break;
                }
        });
}

void PickUpManager::OnTakedPickup(PickUp* pickUp) {
    if (!pickUp) return;
    const engine::AudioClipPtr* sound = nullptr;
    // Kinds absent from this chain make no sound here; weapon and collection pick-ups play theirs
    // in their own TakePickUp.
    if (dynamic_cast<MoneyPickup*>(pickUp)) sound = &MoneyPickupSound;
    else if (dynamic_cast<BulletsPickup*>(pickUp)) sound = &BulletsPickupSound;
    else if (dynamic_cast<HealthPickup*>(pickUp)) sound = &HealthPackPickupSound;
    else if (dynamic_cast<QuestPickUp*>(pickUp)) sound = &QuestItemPickupSound;
    if (sound && *sound)
        if (auto* sounds = PointSoundManager::Registered()) sounds->PlaySoundAtPoint(pickUp->transform()->position(), *sound, 1);
    // Marked and unlisted while the object is still out, as the caller returns it straight
    // afterwards.
    takedPickup.insert(pickUp);
    for (auto it = dropedPickup.begin(); it != dropedPickup.end(); ++it)
        if (it->get() == pickUp) {
            dropedPickup.erase(it);
            break;
        }
}

// Compares addresses only and never reads through the pointer.
bool PickUpManager::PickupWasTaked(const PickUp* pickUp) const { return pickUp && takedPickup.contains(pickUp); }

// Erasing a pointer that has no mark does nothing, so Init can call this for any copy.
void PickUpManager::ForgetTaken(const PickUp* pickUp) { takedPickup.erase(pickUp); }

}  // namespace Economy
}  // namespace Game
