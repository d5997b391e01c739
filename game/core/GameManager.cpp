/*
 * Hands out one manager: the first to wake holds the registration while it lives, and a later one
 * leaves it.
 */
#include "game/core/GameManager.h"

namespace Game {

bool GameManager::ShowDebugs = false;
engine::Ptr<GameManager> GameManager::instance_;

GameManager* GameManager::Instance() {
    if (GameManager* registered = instance_.get()) return registered;
    return engine::FindObjectOfType<GameManager>();
}

void GameManager::Awake() {
    if (!instance_) instance_ = this;
}

}  // namespace Game
