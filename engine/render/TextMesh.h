#pragma once
// Text drawn in the world (floating labels); its object's MeshRenderer draws it.

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"
// The anchor type is the UI's, so world and screen text read the same and both headers can meet
// in one file.
#include "engine/ui/UITypes.h"

namespace engine {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    int fontSize = 0;  // 0: the font's own size
    float characterSize = 1;
    float lineSpacing = 1;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;
};

}  // namespace engine
