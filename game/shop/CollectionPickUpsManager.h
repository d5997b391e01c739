#pragma once
// The city's collectibles of three kinds: the stored taken flags and the counts per kind.
//
// Built so far: the kinds and the save that the event hub calls with the achievements. The
// respawn points, the counting and the collection rewards come with the collections.

#include <map>
#include <vector>

#include "engine/base/Event.h"

#include "engine/platform/EnumTable.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"

namespace Game {
namespace Economy {

class CollectionPickUpsManager : public engine::Behaviour {
public:
    enum class CollectionTypes { Brulox = 0, Valdoran = 1, Zirvane = 2 };

    // The taken flags, one per collectible respawn point.
    std::vector<bool> collectinBools;
    bool initialized = false;
    // Collectibles of each kind, and those taken.
    std::map<CollectionTypes, int> totalAmmount;
    std::map<CollectionTypes, int> countAmmount;
    // Raised once the counts are known, and on every take with the kind taken.
    engine::Event<> OnManagerInitAction;
    engine::Event<CollectionTypes> OnElementTakenEvent;

    // The registered manager, else the first in the loaded scenes, else null.
    static CollectionPickUpsManager* Instance() { return instance.Get(); }

    // Stores the flags as the bool array "Collections"; nothing before they were loaded.
    void SaveCollections();

protected:
    void Awake() override { instance.Register(this); }
    void OnDestroy() override { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<CollectionPickUpsManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

constexpr auto EnumTableOf(CollectionPickUpsManager::CollectionTypes) {
    using T = CollectionPickUpsManager::CollectionTypes;
    return engine::MakeEnumTable<T>("CollectionPickUpsManager+CollectionTypes", {
        {"Brulox", T::Brulox}, {"Valdoran", T::Valdoran}, {"Zirvane", T::Zirvane},
    });
}

}  // namespace Economy
}  // namespace Game
