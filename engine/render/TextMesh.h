#pragma once
// Text drawn in the world (floating labels); its object's MeshRenderer draws it.

#include <string>

#include "engine/base/Math.h"
#include "engine/scene/Component.h"

namespace engine {

enum class TextAnchor { UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                        LowerLeft, LowerCenter, LowerRight };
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
