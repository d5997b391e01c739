#pragma once
// A world object's mark on the mini-map: an icon over the map plane and, when the object is out of
// the visible circle, an arrow at the circle's edge.
//
// A mark is state the world's objects carry and the mini-map only reads, so it lives below the
// layers that switch it (its marks may sit on objects that have not woken, which no notice
// would reach). What a mark reads of the map (its target, its world rectangle, its sizes) is
// MiniMapBase, the map's own state, kept here with the map's registration; the map's behaviour
// (following, scrolling, zooming) is the HUD's MiniMap, built on it.
//
// Marks register nothing with the map: each looks it up when created (before the map exists that
// fails with "MiniMap is not initialized") and measures from the map's target of the moment in
// every frame, so a mark needs no word when the target changes.

#include <functional>
#include <memory>

#include "engine/base/Math.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/time/Coroutine.h"
#include "engine/ui/UIAll.h"

namespace Game {
namespace UI {

// The mini-map's state that marks read; the HUD's MiniMap is the component.
class MiniMapBase : public engine::Behaviour {
public:
    // The object followed (the player, the driven vehicle, the drop ship); none: the map stands.
    engine::Ptr<engine::GameObject> Target;
    // The orthographic camera looking straight down on the map plane.
    engine::Ptr<engine::Camera> MiniMapCamera;
    // Its size is the mapped world area (world units, x by z); its position the map plane's centre.
    engine::Ptr<engine::Transform> WorldSpace;
    engine::Vector2 WorldSpaceSize{1000, 1000};
    float MiniMapOrthographicSize = 120;
    float FullMapOrthographicSize = 550;
    bool IsFullScreen = false;

    // The camera's half-height in world units (the corner size without a camera).
    float CameraSize() const;

    // Wakes before the marks of the same scene, which look it up when they wake.
    int ExecutionOrder() const override { return -500; }

    // Throws "MiniMap is not initialized" before one registers.
    static MiniMapBase* Base() { return instance.Get(); }
    // The registered map or null.
    static MiniMapBase* RegisteredBase() { return instance.Registered(); }

protected:
    // False when another map is registered already.
    bool RegisterMap() { return instance.Register(this); }
    void UnregisterMap() { instance.Unregister(this); }

private:
    static inline engine::SceneSingleton<MiniMapBase> instance{{.missingText = "MiniMap is not initialized"}};
};

class MarkForMiniMap : public engine::Behaviour {
public:
    std::shared_ptr<engine::Sprite> IconImage;
    // No arrow image: no arrow.
    std::shared_ptr<engine::Sprite> ArrowImage;
    bool RotateArrow = true;
    // In the corner view, whether a mark farther than NotFullMapVisibleRange still gets its arrow.
    bool FullMapArrow = true;
    float NotFullMapVisibleRange = 0;
    engine::Color Color{1, 1, 1, 1};
    float IconScale = 20;
    float ArrowScale = 90;
    // Height above the map plane (marks drawn higher cover lower ones).
    float SortLayer = 0;

    // The icon (and arrow) drawn in the mark's colour at full opacity.
    void ShowIcon();
    // Not drawn, fully transparent.
    void HideIcon();
    // The icon's local rotation becomes (0, 180, euler.y).
    void RotateIcon(const engine::Vector3& euler);

    // The map icon "MapIcon", once (the creation hook draws it).
    virtual void DrawIcon();
    // A tap on the full map reached this mark; the base does nothing.
    virtual void MarckOnClick() {}

    bool Drawing() const { return drawing; }
    float Alpha() const { return alpha; }
    // The drawn objects (null before they are made).
    engine::GameObject* Icon() const { return icon.get(); }
    engine::GameObject* Arrow() const { return arrow.get(); }
    engine::SpriteRenderer* IconRenderer() const { return iconRenderer.get(); }
    float VisibleRange() const { return visibleRange; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

    // Step 4, once per frame after drawing: the arrow or the icon.
    void CheckVisibility();
    void DrawArrow(const engine::Vector3& position, bool draw);
    void ApplyAlpha();
    // The icon's drawn scale: IconScale, grown with the full map's size.
    float ShownScale() const;

    engine::Ptr<engine::GameObject> icon;
    engine::Ptr<engine::GameObject> arrow;
    engine::Ptr<engine::SpriteRenderer> iconRenderer;
    engine::Ptr<engine::SpriteRenderer> arrowRenderer;
    engine::Ptr<MiniMapBase> map;
    engine::Ptr<engine::Transform> parent;  // the map's world rectangle
    float iconY = 0;
    float visibleRange = 107;

private:
    engine::Coroutine VisibilityLoop();

    bool drawing = false;
    float alpha = 0;
    engine::CoroutineHandle visibility;
    bool visibilityRunning = false;
};

// A metro station's mark: its icon on the map shows the station's sprite outside the metro and
// the metro sprite inside, and marks the current station and the chosen terminus. A tap on it
// while in the metro chooses or rides (the metro panel answers it through the tap handler).
class MetroMarkForMiniMap : public MarkForMiniMap {
public:
    enum class State { Normal = 0, Current = 1, Selected = 2 };

    // The station (a Traffic::Metro, above this layer): what a tap names.
    engine::Ptr<engine::Behaviour> MainMetro;

    // The map icon takes the sprite given (the metro panel's sprite while the player rides).
    void SetMetroSprite(std::shared_ptr<engine::Sprite> sprite);
    // Back to IconImage at the IconScale it was made with (the pulse changes IconScale), white.
    void SetNormalSprite();
    // Yellow plus red (added as colours).
    void SetCurrent() { SetState(State::Current, engine::Color::yellow() + engine::Color::red()); }
    // Green.
    void Select() { SetState(State::Selected, engine::Color::green()); }
    // White.
    void DisableSelected() { SetState(State::Normal, engine::Color::white()); }
    State CurrentState() const { return state; }

    // IconScale, which the terminus's pulse moves; the icon takes it at once.
    float IconScaleNow() const { return IconScale; }
    void SetIconScale(float scale);
    // The map icon's tint.
    engine::Color IconColor() const;
    void SetIconColor(const engine::Color& color);

    // The icon, with the box the full map's tap finds by its ray.
    void DrawIcon() override;
    // Only while the player rides the metro: the tap handler answers (the metro panel installs it).
    void MarckOnClick() override;
    static void SetTapHandler(std::function<void(MetroMarkForMiniMap&)> handler);

private:
    void SetState(State s, const engine::Color& color) {
        state = s;
        SetIconColor(color);
    }
    State state = State::Normal;
    float authoredScale = 20;
};

// On a metro mark's icon: what the full map's tap finds by its ray.
class MarkButton : public engine::Behaviour {
public:
    engine::Ptr<MarkForMiniMap> mark;
};

}  // namespace UI
}  // namespace Game
