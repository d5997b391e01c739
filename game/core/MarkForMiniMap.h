#pragma once
// A world object's mark on the mini-map: an icon over the map plane and, when the object is out of
// the visible circle, an arrow at the circle's edge.
//
// Built so far: the icon's shown state that the event hub switches for quest marks, with the
// mark's colour. Drawing the icon and the arrow on the map comes with the mini-map.
//
// A mark is state the world's objects carry and the mini-map only reads, so it lives below the
// layers that switch it (its marks may sit on objects that have not woken, which no notice
// would reach).

#include "engine/base/Math.h"
#include "engine/scene/SceneAll.h"

namespace Game {
namespace UI {

class MarkForMiniMap : public engine::Behaviour {
public:
    engine::Color Color{1, 1, 1, 1};

    // The icon (and arrow) drawn in the mark's colour at full opacity.
    void ShowIcon() {
        drawing = true;
        alpha = 1;
    }
    // Not drawn, fully transparent.
    void HideIcon() {
        drawing = false;
        alpha = 0;
    }

    bool Drawing() const { return drawing; }
    float Alpha() const { return alpha; }

private:
    bool drawing = false;
    float alpha = 0;
};

}  // namespace UI
}  // namespace Game
