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
#include "engine/ui/UIAll.h"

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

// A metro station's mark: its icon on the map shows the station's sprite outside the metro and
// the metro sprite inside, and marks the current station and the chosen terminus. A tap on it
// while in the metro chooses or rides (the metro panel answers it).
class MetroMarkForMiniMap : public MarkForMiniMap {
public:
    enum class State { Normal = 0, Current = 1, Selected = 2 };

    // The icon's renderer on the map (an image of the HUD).
    engine::Ptr<engine::Image> Icon;
    // The icon's tints per state.
    engine::Color CurrentColor{0.3f, 0.9f, 0.4f, 1};
    engine::Color SelectedColor{1, 0.85f, 0.2f, 1};
    engine::Color NormalColor{1, 1, 1, 1};

    void SetMetroSprite(engine::SpriteRef sprite) {
        if (Icon) Icon->SetSprite(std::move(sprite));
    }
    void SetNormalSprite(engine::SpriteRef sprite) {
        if (Icon) Icon->SetSprite(std::move(sprite));
    }
    void SetCurrent() { SetState(State::Current, CurrentColor); }
    void Select() { SetState(State::Selected, SelectedColor); }
    void DisableSelected() { SetState(State::Normal, NormalColor); }
    State CurrentState() const { return state; }

    // The icon's uniform scale.
    float IconScale() const { return Icon ? Icon->transform()->localScale().x : 1; }
    void SetIconScale(float scale) {
        if (Icon) Icon->transform()->SetLocalScale(engine::Vector3(scale, scale, 1));
    }
    engine::Color IconColor() const { return Icon ? Icon->color() : NormalColor; }
    void SetIconColor(const engine::Color& color) {
        if (Icon) Icon->SetColor(color);
    }

private:
    void SetState(State s, const engine::Color& color) {
        state = s;
        SetIconColor(color);
    }
    State state = State::Normal;
};

}  // namespace UI
}  // namespace Game
