/*
 * Keeps one process-wide map from path to sprite behind a mutex and, when a path has no entry,
 * wraps the loaded image in a new sprite covering all of it.
 */
#include "engine/ui/UISpriteAssets.h"

#include <map>
#include <mutex>

#include "engine/platform/Resources.h"

namespace engine {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, SpriteRef, std::less<>> sprites;
};

Registry& Sprites() {
    static Registry r;
    return r;
}

}  // namespace

void UISpriteAssets::Register(std::string path, SpriteRef sprite) {
    Registry& r = Sprites();
    std::lock_guard lock(r.mutex);
    r.sprites[std::move(path)] = std::move(sprite);
}

SpriteRef UISpriteAssets::Load(std::string_view path) {
    {
        Registry& r = Sprites();
        std::lock_guard lock(r.mutex);
        if (auto it = r.sprites.find(path); it != r.sprites.end()) return it->second;
    }
    // Runs after the lock is released, so loading does not hold up other callers. The sprite made
    // below isn't stored in the map.
    auto asset = Resources::LoadSprite(path);
    if (!asset) return nullptr;
    // The text after the last slash: "My/Textrues/12" gives "12", and a path without a slash is
    // used whole.
    const std::string name(path.substr(path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1));
    return UISprite::Create(name, std::string(path),
                            Rect(0, 0, static_cast<float>(asset->width), static_cast<float>(asset->height)));
}

}  // namespace engine
