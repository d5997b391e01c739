#pragma once
// Equipping: turns an owned item into equipment according to its kind and answers whether an
// item is equipped.
//
// Built so far: what the shop asks of it. Of the kinds, only ammunition is equipped (its
// container reads its count again); AlredyEquiped says no, and only a weapon being bought counts
// as equipped at once (clothes, accessories and vehicles too, as always); the outfit, the saved
// weapons and the power-up list come with equipping.

#include <vector>

#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Items {
class GameItem;
class GameItemPowerUp;
}  // namespace Items

namespace Shop {

class StuffManager : public engine::Behaviour {
public:
    // The running power-ups.
    static inline std::vector<engine::Ptr<Items::GameItemPowerUp>> ActivePowerUps;

    // The registered manager, else the first in the loaded scenes, else null.
    static StuffManager* Instance() { return instance.Get(); }

    // Loads the saved loadout (putting it on comes with equipping).
    static void Init();
    // Ammunition: ProceedPatronContainer, then the loadout is stored. Every other kind: nothing
    // yet.
    static void EquipItem(Items::GameItem* item, bool equipOnly);
    // The container of the item's ammunition kind reads its count again; another kind of item
    // logs "Trying to proceed unknown item as ammo.".
    static void ProceedPatronContainer(Items::GameItem* item);
    // Clothes, accessories and vehicles: true; a weapon: when it is being bought (a weapon set
    // with a free slot comes with the weapon slots); every other kind: false.
    static bool CanEquipInstantly(const Items::GameItem* item, bool onBuy);
    static bool AlredyEquiped(const Items::GameItem*) { return false; }

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<StuffManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Shop
}  // namespace Game
