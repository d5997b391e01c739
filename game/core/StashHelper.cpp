/*
 * Passes the editor action on to the StashManager beside it, or logs an error when there is none.
 */
#include "game/core/StashHelper.h"

#include "game/core/StashManager.h"

namespace Game {

void StashHelper::UpdateObjects() {
    if (StashManager* m = GetComponent<StashManager>()) {
        m->UpdateObjects();
        return;
    }
    engine::Debug::LogError("StashHelper: no StashManager on {0}", gameObject()->name());
}

}  // namespace Game
