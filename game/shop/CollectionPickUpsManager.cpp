#include "game/shop/CollectionPickUpsManager.h"

#include "game/core/BaseProfile.h"

namespace Game {
namespace Economy {

void CollectionPickUpsManager::SaveCollections() {
    // Flags that were never loaded would overwrite the stored progress with nothing.
    if (!initialized) return;
    BaseProfile::StoreArray(collectinBools, "Collections");
}

}  // namespace Economy
}  // namespace Game
