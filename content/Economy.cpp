#include "content/Economy.h"

#include "engine/scene/SceneAll.h"
#include "game/economy/PlayerInfoManager.h"

namespace content {

void AddPlayerValues() { engine::GameObject::Create("PlayerInfoManager")->AddComponent<Game::Economy::PlayerInfoManager>(); }

}  // namespace content
