#include "game/core/HudNotices.h"

#include <utility>

#include "engine/scene/Singleton.h"

namespace Game {

namespace {
std::function<engine::GameObject*()>& RootLookup() {
    static std::function<engine::GameObject*()> lookup;
    return lookup;
}
}  // namespace

HudNotices& HudNotices::Get() { return engine::PlainSingleton<HudNotices>(); }

engine::GameObject* HudNotices::HudRoot() { return RootLookup() ? RootLookup()() : nullptr; }

void HudNotices::SetHudRootLookup(std::function<engine::GameObject*()> lookup) { RootLookup() = std::move(lookup); }

}  // namespace Game
