#include "game/core/DebugTools.h"

#include "engine/platform/PreferenceStore.h"

namespace Game {

void ClearPrefsButton::Click() { engine::Prefs::DeleteAll(); }

}  // namespace Game
