#include "engine/platform/EnumTable.h"
#include "game/Registration.h"
#include "game/player/Transformer.h"

namespace Game {

void RegisterPlayer() { engine::RegisterEnum<Players::TransformerForm>(); }

}  // namespace Game
