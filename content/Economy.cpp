#include "content/Economy.h"

#include "engine/scene/Engine.h"
#include "game/economy/PlayerInfoManager.h"

namespace content {

void AddPlayerValues() { engine::GameObject::Create("PlayerInfoManager")->AddComponent<Game::Economy::PlayerInfoManager>(); }

}  // namespace content
