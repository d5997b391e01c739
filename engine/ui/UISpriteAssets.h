#pragma once
// UI sprites by resource path ("My/Textrues/12"): a sprite content made in code and registered
// under the path wins, as registered assets do in Resources; otherwise the image file, whole. A
// path with neither gives null, with the resource loader's warning. Registrations outlive world
// resets.

#include <string>
#include <string_view>

#include "engine/ui/UISprite.h"

namespace engine {

class UISpriteAssets {
public:
    static void Register(std::string path, SpriteRef sprite);
    static SpriteRef Load(std::string_view path);
};

}  // namespace engine
