#include "game/missions/Dialog.h"

#include "engine/base/Log.h"
#include "game/core/PelixSerializier.h"

namespace Game {
namespace Missions {

void DialogManager::StartDialog(const std::string& jsonFileText) {
    StartDialog(PelixSerializier::JSONDeserializeWhole<Dialog>(jsonFileText));
}

void DialogManager::StartDialog(const Dialog& dialog) {
    if (dialog.Replics.empty()) {
        engine::Debug::LogWarning("Dialog {0} has no lines", dialog.DialogName);
        return;
    }
    shown.push_back(dialog);
}

}  // namespace Missions
}  // namespace Game
