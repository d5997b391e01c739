/*
 * Builds the game's HUD and the main menu in code as trees of UI objects. Small helpers place,
 * colour and label elements; the Build methods assemble panels from them and hand the widgets to
 * each panel's game component. BuildGameHud ends up with two panel managers: one on the canvas for
 * the game, pause, loss and win views, one under "Controls" for the control sets. RegisterHud has
 * to run first, since panels load their animator controller by name and AddBridge looks up a
 * template registered there. Button callbacks hold their target in an engine::Ptr and test it
 * before use.
 */
#include "content/Hud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/platform/Host.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Templates.h"
#include "engine/ui/CoversBelow.h"
#include "engine/ui/UIAll.h"
#include "game/bridge/Constant.h"
#include "game/bridge/RewardNode.h"
#include "game/core/LoadSceneController.h"
#include "game/ui/BackButton.h"
#include "game/ui/ButtonHandler.h"
#include "game/ui/CharacterControlPanel.h"
#include "game/ui/ControlButtonManager.h"
#include "game/ui/ControlsPanelManager.h"
#include "game/ui/DesktopControls.h"
#include "game/ui/LookControlsSwitcher.h"
#include "game/ui/MenuPanelManager.h"
#include "game/ui/MenuPreSetter.h"
#include "game/ui/ParachuteControlPanel.h"
#include "game/ui/ReloadButton.h"
#include "game/ui/TouchButtons.h"
#include "game/ui/UIDescriptor.h"
#include "game/core/HudNotices.h"
#include "game/ui/UIGame.h"
#include "game/ui/UniversalYesNoPanel.h"
#include "game/ui/VehicleControlPanels.h"
#include "game/ui/Wheel.h"
#include "game/ui/WinnerStarsController.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Transform;
using engine::Vector2;
using Game::ControlsType;

namespace {

constexpr const char* PanelController = "MenuPanel";

// Colours of the HUD: translucent so the world shows through.
constexpr Color ButtonColor{0.12f, 0.14f, 0.18f, 0.72f};
constexpr Color AccentColor{0.85f, 0.25f, 0.2f, 0.75f};
constexpr Color AimColor{0.85f, 0.25f, 0.2f, 0.4f};
constexpr Color StickColor{1, 1, 1, 0.28f};
constexpr Color ThumbColor{1, 1, 1, 0.6f};
constexpr Color TextColor{1, 1, 1, 1};
// Alpha 0, for the stick and pad areas and the wheel: nothing is drawn, yet the image is still a
// raycast target and so catches touches over its whole rectangle.
constexpr Color Clear{1, 1, 1, 0};
constexpr Color DimColor{0, 0, 0, 0.6f};

// Corners and centre of a parent, for anchors and pivots.
constexpr Vector2 BottomLeft{0, 0};
constexpr Vector2 BottomRight{1, 0};
constexpr Vector2 TopLeft{0, 1};
constexpr Vector2 TopRight{1, 1};
constexpr Vector2 Centre{0.5f, 0.5f};
constexpr Vector2 TopCentre{0.5f, 1};

// ---- the HUD's shapes, drawn into small textures once per run

enum class Shape { Disc, Ring, Rounded };

// A white shape with soft edges: a disc, a ring, or a rounded square to slice (16-pixel borders).
engine::SpriteRef MakeShape(Shape kind, const char* name) {
    const int n = kind == Shape::Rounded ? 48 : 128;
    auto texture = std::make_shared<engine::Texture2D>(n, n);
    texture->name = name;
    std::vector<Color> px(static_cast<std::size_t>(n * n));
    // The centre is half a pixel below n / 2 because coordinates name whole pixels: for 128 it is
    // 63.5, the same distance from pixel 0 and pixel 127. The radius of 63 leaves a little margin
    // for the soft edge.
    const float c = (n - 1) / 2.0f, radius = n / 2.0f - 1, corner = 14;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float inside;  // distance inside the edge, in pixels
            if (kind == Shape::Rounded) {
                // Distance to the inner square the corners are rounded around. With n at 48, c is
                // 23.5 and the inner square reaches 9.5 either side: pixel 0 on the middle row
                // gives dx 14, dy 0 and so inside 0, while pixel (0, 0) gives 14 - 19.8 = -5.8 and
                // stays clear.
                const float dx = std::max(std::fabs(x - c) - (c - corner), 0.0f);
                const float dy = std::max(std::fabs(y - c) - (c - corner), 0.0f);
                inside = corner - std::sqrt(dx * dx + dy * dy);
            } else {
                const float d = std::sqrt((x - c) * (x - c) + (y - c) * (y - c));
                inside = radius - d;
                // The smaller of the distances to the outer and the inner edge, so the ring is a
                // band 10 pixels wide, from 53 to 63 out from the centre.
                if (kind == Shape::Ring) inside = std::min(inside, d - (radius - 10));
            }
            // One pixel of smoothing: alpha is half on the edge itself, where inside is 0, full
            // from 0.5 inward and zero from 0.5 outward. The shape is white, so the image's colour
            // tints it as it is.
            px[static_cast<std::size_t>(y * n + x)] = Color(1, 1, 1, std::clamp(inside + 0.5f, 0.0f, 1.0f));
        }
    texture->SetPixels(px);
    texture->Apply();
    auto sprite = std::make_shared<engine::UISprite>();
    sprite->name = name;
    sprite->rect = engine::Rect(0, 0, static_cast<float>(n), static_cast<float>(n));
    sprite->texture = texture;
    // Has to stay at least as wide as the corner radius of 14, or slicing would stretch the curve.
    // The 16 pixels left between the borders of the 48 pixel texture are what stretches.
    if (kind == Shape::Rounded) sprite->border = {16, 16, 16, 16};
    return sprite;
}

// The statics are filled on the first call, all three together, and later calls share them:
// changing a sprite's border or texture would show on each element using that shape.
engine::SpriteRef ShapeSprite(Shape shape) {
    static const engine::SpriteRef disc = MakeShape(Shape::Disc, "HudDisc");
    static const engine::SpriteRef ring = MakeShape(Shape::Ring, "HudRing");
    static const engine::SpriteRef rounded = MakeShape(Shape::Rounded, "HudRounded");
    switch (shape) {
        case Shape::Disc: return disc;
        case Shape::Ring: return ring;
        case Shape::Rounded: return rounded;
    }
    return disc;
}

// An image drawing a shape.
engine::Image* Draw(engine::Image* image, Shape shape) {
    image->SetSprite(ShapeSprite(shape));
    if (shape == Shape::Rounded) image->SetType(engine::Image::Type::Sliced);
    return image;
}

// An element anchored and pivoted at one point of its parent, at an offset, of a size.
RectTransform* At(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(anchor, anchor);
    // With the pivot on the anchor, the offset is the gap between the element's corner and the
    // same corner of the parent. From the right or the top it is therefore negative: {-16, 16} at
    // the bottom right leaves 16 units on both sides.
    rt->SetPivot(anchor);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(offset);
    return rt;
}

// An element filling the part of its parent between two anchor points.
RectTransform* Span(const std::string& name, Transform* parent, Vector2 min = {0, 0}, Vector2 max = {1, 1}) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->SetAnchors(min, max);
    // A zero size delta makes the size exactly that between the anchors. With both anchors at one
    // point, as Reload passes, the element has no area at all.
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    return rt;
}

engine::Image* Fill(RectTransform* rt, Color color, bool raycast = true) {
    auto* image = rt->gameObject()->AddComponent<engine::Image>();
    image->SetColor(color);
    image->SetRaycastTarget(raycast);
    return image;
}

engine::Text* Label(Transform* parent, const std::string& text, int size, engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
    auto* label = Span("Text", parent)->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->alignment = alignment;
    label->SetColor(TextColor);
    // Text lies above its button's image, so as a raycast target it would be the one hit.
    label->SetRaycastTarget(false);
    return label;
}

engine::Text* TextAt(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                     const std::string& text, int fontSize, engine::TextAnchor alignment) {
    auto* label = At(name, parent, anchor, offset, size)->gameObject()->AddComponent<engine::Text>();
    label->SetText(text);
    label->SetFontSize(fontSize);
    label->alignment = alignment;
    label->SetColor(TextColor);
    label->SetRaycastTarget(false);
    return label;
}

// A labelled button; its image is the click target.
engine::Button* MakeButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Vector2 size,
                           const std::string& text, Color color = ButtonColor) {
    RectTransform* rt = At(name, parent, anchor, offset, size);
    engine::Image* image = Draw(Fill(rt, color), Shape::Rounded);
    auto* button = rt->gameObject()->AddComponent<engine::Button>();
    button->SetTargetGraphic(image);
    Label(rt, text, 22);
    return button;
}

// A button holding the virtual button of the same name while pressed.
// What a button of a virtual name reads on screen.
std::string ButtonLabel(const std::string& name) {
    // Changes just what is read: the object and its ButtonHandler keep the virtual name. A name
    // not listed here is shown as it is, "Fire2" for instance.
    if (name == "SuperKick") return "Kick";
    if (name == "ShootRope") return "Rope";
    if (name == "TurnLeft") return "Turn L";
    if (name == "TurnRight") return "Turn R";
    return name;
}

GameObject* VirtualButton(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset,
                          Vector2 size = {110, 64}, Color color = ButtonColor) {
    engine::Button* button = MakeButton(name, parent, anchor, offset, size, ButtonLabel(name), color);
    // The handler holds the virtual button of this name, so the name a caller passes has to match
    // the one the game reads.
    button->gameObject()->AddComponent<Game::ButtonHandler>()->Name = name;
    return button->gameObject();
}

// The desktop's keys and pad buttons for a button that only a tap would press otherwise (the
// README's table lists them).
void Shortcut(GameObject* button, std::vector<engine::KeyCode> keys, std::vector<engine::PadButton> pad) {
    // Either list may be empty: the pause button passes no keys, as its BackButton covers Escape,
    // and gives Start alone for the pad.
    auto* shortcut = button->AddComponent<engine::KeyShortcut>();
    shortcut->Keys = std::move(keys);
    shortcut->PadButtons = std::move(pad);
}

// A hidden button the vehicle and player set-up show ("GetOutButton", "Transformation",
// "GetInButton"): getting in and out is the action key's, as the HUD's action button near a car.
GameObject* HiddenButton(const std::string& name, Transform* parent, Vector2 offset, const std::string& text) {
    GameObject* go = MakeButton(name, parent, TopRight, offset, {150, 64}, text)->gameObject();
    // Shown only when its key acts (beside a vehicle, at the wheel), it stays visible at the desk
    // when the touch controls around it go invisible.
    go->AddComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
    // The shortcut is chosen by name, so renaming "Transformation" would move it to T and X.
    // Getting in and getting out share those keys because their buttons stand in different panels,
    // on foot and in a vehicle.
    if (name == "Transformation") Shortcut(go, {engine::KeyCode::H}, {engine::PadButton::DPadDown});
    else Shortcut(go, {engine::KeyCode::T}, {engine::PadButton::X});
    go->SetActive(false);
    return go;
}

engine::Animator* PanelAnimator(GameObject* go) {
    auto* animator = go->AddComponent<engine::Animator>();
    animator->SetRuntimeAnimatorController(engine::AnimatorController::Load(PanelController));
    // Unscaled time lets panels open and close while the game's time scale is zero, which a pause
    // screen depends on.
    animator->SetUpdateMode(engine::AnimatorUpdateMode::UnscaledTime);
    return animator;
}

// A panel filling its parent, with its animated view.
RectTransform* Panel(const std::string& name, Transform* parent, bool active) {
    // An inactive panel is built in full and merely hidden. Panel managers work through the
    // Animator added here, which is why callers fetch that component for FirstOpen and the UIGame
    // fields.
    RectTransform* rt = Span(name, parent);
    PanelAnimator(rt->gameObject());
    rt->gameObject()->SetActive(active);
    return rt;
}

// A stick's round parts: "Base" and "Thumb" at a point of the stick's area.
void StickParts(RectTransform* stick, Vector2 anchor, Vector2 centre, float size, engine::Ptr<RectTransform>& base,
                engine::Ptr<RectTransform>& thumb) {
    // At puts the pivot on the anchor corner, so it is moved to the middle and the position set
    // again: the point then means the middle of the ring. The thumb is half the ring's size and
    // comes second, which draws it on top. Neither takes touches; the area behind them does.
    RectTransform* b = At("Base", stick, anchor, centre, {size, size});
    b->SetPivot(Centre);
    b->SetAnchoredPosition(centre);
    Draw(Fill(b, StickColor, false), Shape::Ring);
    RectTransform* t = At("Thumb", stick, anchor, centre, {size / 2, size / 2});
    t->SetPivot(Centre);
    t->SetAnchoredPosition(centre);
    Draw(Fill(t, ThumbColor, false), Shape::Disc);
    base = b;
    thumb = t;
}

// The move stick over the lower left of its parent.
Game::Joystick* MoveStick(Transform* parent, const std::string& name = "MoveJoystick",
                          Game::AxisOption axes = Game::AxisOption::Both, const std::string& horizontal = "Horizontal",
                          const std::string& vertical = "Vertical", Vector2 min = {0, 0}, Vector2 max = {0.35f, 0.65f},
                          Vector2 centre = {190, 190}) {
    // The area is what senses the finger, and by default it spans the left 35 percent and the
    // lower 65 percent of the parent. The ring, 180 wide around {190, 190}, covers 100 to 280 on
    // both axes. Sticks sharing a panel need areas that do not overlap, as the bikes' two do.
    RectTransform* area = Span(name, parent, min, max);
    Fill(area, Clear);
    auto* stick = area->gameObject()->AddComponent<Game::Joystick>();
    stick->axesToUse = axes;
    stick->horizontalAxisName = horizontal;
    stick->verticalAxisName = vertical;
    StickParts(area, BottomLeft, centre, 180, stick->Base, stick->Thumb);
    return stick;
}

// The look pad over the right of its parent ("Horizontal_R", "Vertical_R").
Game::TouchPad* LookPad(Transform* parent, Vector2 min = {0.35f, 0}) {
    // Starts by default at 0.35 of the width, exactly where the move stick's area ends, and runs
    // to the top right corner. Callers create it before their buttons, so the later siblings lie
    // above it and get their touches first.
    RectTransform* area = Span("LookPad", parent, min, {1, 1});
    Fill(area, Clear);
    auto* pad = area->gameObject()->AddComponent<Game::TouchPad>();
    pad->ControlType = Game::ControlStyle::Look;
    pad->HorizontalAxisName = "Horizontal_R";
    pad->VerticalAxisName = "Vertical_R";
    return pad;
}

// The aim pad in the lower right corner (its origin): held, it aims and fires, and it steers the
// look under the look pad's names. Starts switched off; its switcher turns it on.
Game::JoyPad* AimPad(Transform* parent) {
    RectTransform* area = At("AimPad", parent, BottomRight, {-16, 16}, {250, 250});
    Draw(Fill(area, AimColor), Shape::Disc);
    TextAt("Label", area, TopCentre, {0, 34}, {250, 30}, "Aim + Fire", 20, engine::TextAnchor::MiddleCenter);
    auto* pad = area->gameObject()->AddComponent<Game::JoyPad>();
    pad->HorizontalAxisName = "Horizontal_R";
    pad->VerticalAxisName = "Vertical_R";
    pad->PadControlStyle = Game::ControlStyle::Look;
    pad->Multipler = 1;
    // A resting finger writes its stick value every frame, which the camera reads as radians a
    // frame (times 8 across): full deflection turns about 2.7 degrees a frame, 140 a second,
    // near the right stick's speed.
    pad->JoySensitivity = 0.006f;
    StickParts(area, BottomRight, {-125, 125}, 140, pad->Base, pad->Thumb);
    // Both this pad and the look pad write "Horizontal_R" and "Vertical_R", so the two would
    // compete if it started enabled.
    pad->SetEnabled(false);
    area->gameObject()->AddComponent<Game::ButtonHandler>();
    area->gameObject()->AddComponent<Game::LookControlsSwitcher>();
    return pad;
}

// An axis written by a pair of hold buttons (+1 and -1 while held, 0 when let go).
Game::ControlButtonManager* AxisButtons(Transform* parent, const std::string& axis, const std::string& plus,
                                        const std::string& minus, Vector2 anchor, Vector2 plusAt, Vector2 minusAt) {
    // The holder spans the panel so that the anchor and offsets count from the panel's own
    // corners. It has no image, so it takes no touches between the buttons.
    RectTransform* holder = Span(axis + "Buttons", parent);
    auto* manager = holder->gameObject()->AddComponent<Game::ControlButtonManager>();
    manager->AxisName = axis;
    engine::Ptr<Game::ControlButtonManager> target(manager);
    auto bind = [&](const std::string& label, Vector2 at, float value) {
        GameObject* go = MakeButton(label, holder, anchor, at, {120, 80}, label)->gameObject();
        // The axis holds the value written last: with "Gas" held, a press on "Brake" turns +1 into
        // -1. Down and up are used rather than a click, since a click comes after the release.
        go->AddComponent<Game::ButtonOnDown>()->OnDownEvents.Add([target, value] {
            if (target) target->SetAxis(value);
        });
        go->AddComponent<Game::ButtonOnUp>()->OnUpEvents.Add([target] {
            if (target) target->SetAxis(0);
        });
    };
    bind(plus, plusAt, 1);
    bind(minus, minusAt, -1);
    return manager;
}

// The reload button: its holder decides when the "Reload" button shows.
void Reload(Transform* parent, Vector2 offset) {
    // The button is a sibling of the holder, not its child, and the component sits on the holder:
    // hiding the button leaves the component active, so it can bring the button back.
    RectTransform* holder = Span("ReloadButton", parent, {0, 0}, {0, 0});
    auto* reload = holder->gameObject()->AddComponent<Game::ReloadButton>();
    engine::Button* button = MakeButton("Reload", parent, BottomRight, offset, {110, 64}, "Reload");
    Shortcut(button->gameObject(), {engine::KeyCode::R}, {engine::PadButton::DPadRight});
    engine::Ptr<Game::ReloadButton> target(reload);
    button->onClick.Add([target] {
        if (target) target->Reload();
    });
    reload->Button = button->gameObject();
}

// The character's widgets and buttons, for the on-foot and the flight sets.
template <class PanelT>
PanelT* CharacterSet(RectTransform* rt, ControlsType kind, bool flying) {
    Transform* t = rt;
    Game::TouchPad* look = LookPad(t);
    Game::Joystick* move = MoveStick(t);
    Game::JoyPad* aim = AimPad(t);
    if (flying) {
        // The grid counts from the bottom right in steps of 122 across and 76 up, which leaves 12
        // units between buttons of 110 by 64. Its first column starts at -292 because the aim pad
        // takes the last 266 units (16 + 250).
        VirtualButton("Fly", t, BottomRight, {-292, 16});
        VirtualButton("Sprint", t, BottomRight, {-414, 16});
        VirtualButton("ShootRope", t, BottomRight, {-292, 92});
        VirtualButton("Jump", t, BottomRight, {-414, 92});
    } else {
        VirtualButton("Jump", t, BottomRight, {-292, 16});
        VirtualButton("Sprint", t, BottomRight, {-414, 16});
        VirtualButton("Crouch", t, BottomRight, {-536, 16});
        VirtualButton("Jab", t, BottomRight, {-292, 92});
        VirtualButton("Cross", t, BottomRight, {-414, 92});
        VirtualButton("Walk", t, BottomRight, {-536, 92});
        VirtualButton("SuperKick", t, BottomRight, {-292, 168});
        VirtualButton("ShootRope", t, BottomRight, {-414, 168});
        VirtualButton("Action", t, BottomRight, {-536, 168});
        // A fourth row over the grid, beside the aim pad: the right column keeps to the pad and
        // the mini-map, so a short screen (a phone's) still fits both.
        VirtualButton("Fly", t, BottomRight, {-292, 244});
        VirtualButton("Aim", t, BottomRight, {-414, 244});
        VirtualButton("Reset", t, TopRight, {-146, -16});
        Reload(t, {-536, 244});
        HiddenButton("Transformation", t, {-146, -96}, "Transform");
        HiddenButton("GetInButton", t, {-306, -96}, "Get in");
    }
    // PanelT has to offer these four fields. The flight set gets no reload, transform or get-in
    // button.
    auto* panel = rt->gameObject()->AddComponent<PanelT>();
    panel->ControlsType = kind;
    panel->AimJoystick = aim;
    panel->RotatePad = look;
    panel->MoveJoystick = move;
    return panel;
}

// The vehicle panels' shared children.
void VehicleButtons(Transform* t) {
    // The bike, tank, copter and mech builders look up "GetOutButton" by name after this call, so
    // both the name and the order matter. The drop ship makes its own, larger and in another
    // corner.
    HiddenButton("GetOutButton", t, {-146, -96}, "Get out");
    HiddenButton("Transformation", t, {-306, -96}, "Transform");
}

void BuildCar(Transform* controls) {
    RectTransform* rt = Panel("Car", controls, false);
    // Raised and narrowed compared with the default, so that the wheel and the pedals have the
    // lower part of the screen to themselves.
    LookPad(rt, {0.45f, 0.3f});
    RectTransform* wheelArea = At("Wheel", rt, BottomLeft, {60, 40}, {260, 260});
    Fill(wheelArea, Clear);
    RectTransform* image = Span("WheelImage", wheelArea);
    Draw(Fill(image, StickColor, false), Shape::Ring);
    Label(image, "Steer", 24);
    wheelArea->gameObject()->AddComponent<Game::Wheel>()->WheelImage = image;
    AxisButtons(rt, "Vertical", "Gas", "Brake", BottomRight, {-16, 16}, {-148, 16});
    VirtualButton("Fire", rt, BottomRight, {-16, 112});
    VehicleButtons(rt);
    rt->gameObject()->AddComponent<Game::CarControlPanel>()->ControlsType = ControlsType::Car;
}

// Motorcycles and bicycles: steering and lean sticks, throttle buttons, jump.
void BuildBike(Transform* controls, const std::string& name, ControlsType kind) {
    RectTransform* rt = Panel(name, controls, false);
    Game::Joystick* steer = MoveStick(rt, "SteerJoystick", Game::AxisOption::OnlyHorizontal);
    // The sticks' names below them: above, they would meet the HUD's left column on short screens.
    TextAt("SteerLabel", steer->transform(), BottomLeft, {100, 66}, {180, 30}, "Steer", 20, engine::TextAnchor::MiddleCenter);
    // Lean writes its own axis, "Lean", and its area starts at 0.35, where the steering area ends.
    // Its ring covers 60 to 240, so the label from 26 to 56 fits under it; the steering label, 66
    // to 96, fits under a ring that starts at 100.
    Game::Joystick* lean = MoveStick(rt, "LeanJoystick", Game::AxisOption::OnlyHorizontal, "Lean", "Vertical", {0.35f, 0},
                                     {0.6f, 0.5f}, {150, 150});
    TextAt("LeanLabel", lean->transform(), BottomLeft, {60, 26}, {180, 30}, "Lean", 20, engine::TextAnchor::MiddleCenter);
    // Both sticks are limited to the horizontal, which leaves "Vertical" to these two buttons.
    auto* throttle = AxisButtons(rt, "Vertical", "Gas", "Brake", BottomRight, {-16, 16}, {-148, 16});
    VirtualButton("Jump", rt, BottomRight, {-16, 112});
    VehicleButtons(rt);
    auto* panel = rt->gameObject()->AddComponent<Game::BikeControlPanel>();
    panel->ControlsType = kind;
    panel->Joysticks = {steer, lean};
    panel->ButtonManager = throttle;
    panel->GetOutButton = rt->Find("GetOutButton")->gameObject();
    panel->GetInAnimationLength = 1.0f;
}

// A reload indicator: a radial fill the vehicle's gun drives, over a faint disc of its whole, so a
// part-filled one reads as a gauge.
engine::Image* ReloadIndicator(Transform* parent) {
    Draw(Fill(At("ReloadTrack", parent, TopCentre, {0, -96}, {64, 64}), {1, 1, 1, 0.25f}, false), Shape::Disc);
    auto* image = Draw(Fill(At("ReloadIndicator", parent, TopCentre, {0, -96}, {64, 64}), AccentColor, false), Shape::Disc);
    image->SetType(engine::Image::Type::Filled);
    image->SetFillAmount(1);
    return image;
}

void BuildTank(Transform* controls) {
    RectTransform* rt = Panel("Tank", controls, false);
    LookPad(rt);
    Game::Joystick* move = MoveStick(rt);
    VirtualButton("Fire", rt, BottomRight, {-16, 16}, {140, 90}, AccentColor);
    VehicleButtons(rt);
    auto* panel = rt->gameObject()->AddComponent<Game::TankControlPanel>();
    panel->ControlsType = ControlsType::Tank;
    panel->Joysticks = {move};
    panel->ReloadIndicator = ReloadIndicator(rt);
    panel->GetOutButton = rt->Find("GetOutButton")->gameObject();
    panel->GetInAnimationLength = 1.0f;
}

void BuildCopter(Transform* controls) {
    RectTransform* rt = Panel("Copter", controls, false);
    Game::TouchPad* look = LookPad(rt);
    Game::Joystick* move = MoveStick(rt);
    Game::JoyPad* aim = AimPad(rt);
    // Up stands above Down in one column: Down fills 16 to 96 and Up starts at 106. The axis is
    // "Vertical_Heli" and not "Vertical", since that one belongs to this panel's move stick.
    AxisButtons(rt, "Vertical_Heli", "Up", "Down", BottomRight, {-292, 106}, {-292, 16});
    VirtualButton("Fire2", rt, BottomRight, {-414, 16});
    VehicleButtons(rt);
    auto* panel = rt->gameObject()->AddComponent<Game::HelicopterControlPanel>();
    panel->ControlsType = ControlsType::Copter;
    panel->AimJoystick = aim;
    panel->RotatePad = look;
    panel->MoveJoystick = move;
    panel->ReloadIndicator = ReloadIndicator(rt);
    panel->GetOutButton = rt->Find("GetOutButton")->gameObject();
}

void BuildMech(Transform* controls) {
    RectTransform* rt = Panel("Mech", controls, false);
    Game::TouchPad* look = LookPad(rt);
    Game::Joystick* move = MoveStick(rt);
    Game::JoyPad* aim = AimPad(rt);
    VirtualButton("Fire2", rt, BottomRight, {-292, 16});
    GameObject* left = VirtualButton("TurnLeft", rt, BottomRight, {-536, 16});
    GameObject* right = VirtualButton("TurnRight", rt, BottomRight, {-414, 16});
    // Built hidden; the panel gets both as RotateLeft and RotateRight, so showing them is left to
    // it.
    left->SetActive(false);
    right->SetActive(false);
    VehicleButtons(rt);
    auto* panel = rt->gameObject()->AddComponent<Game::MechControlPanel>();
    panel->ControlsType = ControlsType::Mech;
    panel->AimJoystick = aim;
    panel->RotatePad = look;
    panel->MoveJoystick = move;
    panel->ReloadIndicator = ReloadIndicator(rt);
    panel->GetOutButton = rt->Find("GetOutButton")->gameObject();
    panel->RotateLeft = left;
    panel->RotateRight = right;
    panel->GetInAnimationLength = 1.5f;
}

void BuildParachute(Transform* controls) {
    RectTransform* rt = Panel("Parachute", controls, false);
    Game::TouchPad* look = LookPad(rt);
    Game::Joystick* move = MoveStick(rt);
    auto* panel = rt->gameObject()->AddComponent<Game::ParachuteControlPanel>();
    panel->ControlsType = ControlsType::Parachute;
    panel->RotatePad = look;
    panel->MoveJoystick = move;
}

void BuildDropShip(Transform* controls) {
    RectTransform* rt = Panel("DropShip", controls, false);
    // There is no move stick here, so the look pad may take the whole panel; the jump button is
    // made after it and lies on top.
    Game::TouchPad* look = LookPad(rt, {0, 0});
    GameObject* jump = MakeButton("GetOutButton", rt, BottomRight, {-16, 16}, {160, 90}, "Jump out", AccentColor)->gameObject();
    Shortcut(jump, {engine::KeyCode::T}, {engine::PadButton::X});
    // A prompt shown while its key acts, as getting in and out: visible at the desk too.
    jump->AddComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
    jump->SetActive(false);
    auto* panel = rt->gameObject()->AddComponent<Game::DropShipControlPanel>();
    panel->ControlsType = ControlsType::DropShip;
    panel->RotatePad = look;
    panel->GetOutButton = jump;
}

// "UI/Canvas/Game/Controls": the manager, its menu panel manager and a panel per kind.
void BuildControls(Transform* game) {
    RectTransform* controls = Span("Controls", game);
    auto* menu = controls->gameObject()->AddComponent<Game::MenuPanelManager>();

    RectTransform* character = Panel("Character", controls, true);
    // The Character panel holds both sets, and its controller gets them in ControlPanels, ground
    // first and flight second. It starts on the ground, so the flight set is hidden. The separate
    // "OnFoot" and "OnFly" panels below repeat the same widgets under other panel classes.
    RectTransform* onGround = Span("OnGroundControls", character);
    RectTransform* flying = Span("FlyControls", character);
    CharacterSet<Game::SubCharacterPanel>(onGround, ControlsType::OnFoot, false);
    CharacterSet<Game::SubCharacterPanel>(flying, ControlsType::OnFly, true);
    flying->gameObject()->SetActive(false);
    auto* sets = character->gameObject()->AddComponent<Game::SubPanelsController>();
    sets->ControlsType = ControlsType::Character;
    sets->ControlPanels = {onGround->gameObject(), flying->gameObject()};
    menu->FirstOpen = character->GetComponent<engine::Animator>();

    CharacterSet<Game::CharacterControlPanel>(Panel("OnFoot", controls, false), ControlsType::OnFoot, false);
    CharacterSet<Game::CharacterFlyControlPanel>(Panel("OnFly", controls, false), ControlsType::OnFly, true);
    BuildCar(controls);
    BuildBike(controls, "Bike", ControlsType::Bike);
    BuildBike(controls, "Moto", ControlsType::Moto);
    BuildTank(controls);
    BuildCopter(controls);
    BuildMech(controls);
    BuildParachute(controls);
    BuildDropShip(controls);

    // Every set's widgets start as their panel opens them: the aim pads off, the rest on.
    controls->gameObject()->AddComponent<Game::ControlsPanelManager>();
    // At the desk the touch controls stand invisible until a touch.
    controls->gameObject()->AddComponent<Game::DesktopControls>();
}

Game::UniversalYesNoPanel* BuildYesNo(Transform* canvas) {
    RectTransform* root = Span("YesNoPanel", canvas);
    CoverHud(*root->gameObject());
    RectTransform* content = Span("Content", root);
    // NeedsPointer and the dimming image are on the content, not on the root: the root stays
    // active with the panel component, and while the content is hidden there is nothing to block
    // clicks or free the cursor.
    content->gameObject()->AddComponent<engine::NeedsPointer>();
    Fill(content, DimColor);
    RectTransform* box = At("Box", content, Centre, {0, 0}, {560, 300});
    box->SetPivot(Centre);
    box->SetAnchoredPosition({0, 0});
    Draw(Fill(box, {0.1f, 0.11f, 0.14f, 0.95f}), Shape::Rounded);
    RectTransform* header = At("Header", box, TopCentre, {0, -16}, {520, 56});
    auto* headerText = Label(header, "", 30);
    auto* message = TextAt("Message", box, Centre, {0, 10}, {520, 120}, "", 26, engine::TextAnchor::MiddleCenter);
    message->rectTransform()->SetPivot(Centre);
    message->rectTransform()->SetAnchoredPosition({0, 10});
    engine::Button* yes = MakeButton("Yes", box, BottomLeft, {40, 24}, {200, 70}, "Yes", AccentColor);
    engine::Button* no = MakeButton("No", box, BottomRight, {-40, 24}, {200, 70}, "No");
    auto* panel = root->gameObject()->AddComponent<Game::UniversalYesNoPanel>();
    panel->Content = content->gameObject();
    panel->HeaderContent = header->gameObject();
    panel->HeaderText = headerText;
    panel->MessageText = message;
    panel->YesButton = yes;
    engine::Ptr<Game::UniversalYesNoPanel> target(panel);
    yes->onClick.Add([target] {
        if (target) target->YesClick();
    });
    no->onClick.Add([target] {
        if (target) target->NoClick();
    });
    content->gameObject()->SetActive(false);
    return panel;
}

void BuildTooltip(Transform* parent) {
    RectTransform* tip = At("Tooltip", parent, Centre, {0, 0}, {280, 90});
    tip->SetPivot(Centre);
    RectTransform* container = Span("Container", tip);
    // Takes no touches, so a tooltip over a button does not stop the press. The descriptor sits
    // outside the container and so stays active while it is hidden.
    Draw(Fill(container, {0.05f, 0.05f, 0.08f, 0.9f}, false), Shape::Rounded);
    auto* descriptor = tip->gameObject()->AddComponent<Game::UIDescriptor>();
    descriptor->Container = container->gameObject();
    descriptor->DescriptionText = Label(container, "", 20);
    container->gameObject()->SetActive(false);
}

engine::Slider* Bar(const std::string& name, Transform* parent, Vector2 anchor, Vector2 offset, Color fill) {
    RectTransform* rt = At(name, parent, anchor, offset, {300, 22});
    Fill(rt, {0, 0, 0, 0.5f}, false);
    RectTransform* area = Span("Fill Area", rt);
    RectTransform* bar = Span("Fill", area);
    Fill(bar, fill, false);
    auto* slider = rt->gameObject()->AddComponent<engine::Slider>();
    // A gauge and not a control: the slider takes no input and just sizes the fill rectangle. The
    // value starts at 1, full; BuildGameHud sets the progress bar back to 0.
    slider->SetInteractable(false);
    slider->SetFillRect(bar);
    slider->SetValue(1);
    return slider;
}

// A full-screen result or pause panel with a title and buttons.
RectTransform* ScreenPanel(const std::string& name, Transform* canvas, const std::string& title) {
    // Stays hidden until the canvas's panel manager opens it. The dimming image fills the screen
    // and is a raycast target, so taps beside the buttons do not reach the HUD underneath.
    RectTransform* rt = Panel(name, canvas, false);
    CoverHud(*rt->gameObject());
    rt->gameObject()->AddComponent<engine::NeedsPointer>();  // the desktop cursor is free while shown
    Fill(rt, DimColor);
    TextAt("Title", rt, TopCentre, {0, -120}, {800, 90}, title, 56, engine::TextAnchor::MiddleCenter);
    return rt;
}

// One event system per scene: the HUD's unless the scene made one already.
void AddEventSystem(Transform* parent) {
    if (!engine::FindObjectOfType<engine::EventSystem>(true))
        GameObject::Create("EventSystem", parent)->AddComponent<engine::EventSystem>();
}

// The "UI" root with its event system and a "Canvas" scaled from the HUD's reference size.
RectTransform* ScreenCanvas() {
    GameObject* ui = GameObject::Create("UI");
    AddEventSystem(ui->transform());
    auto* canvasRect = GameObject::Create("Canvas", ui->transform())->AddComponent<RectTransform>();
    GameObject* canvasObject = canvasRect->gameObject();
    canvasObject->AddComponent<engine::Canvas>();
    auto* scaler = canvasObject->AddComponent<engine::CanvasScaler>();
    scaler->SetUiScaleMode(engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({HudReferenceWidth, HudReferenceHeight});
    // At 0.5 width and height weigh equally, on a logarithmic scale: a screen twice the reference
    // width at the reference height scales by the square root of 2, about 1.41, and one doubled
    // both ways by 2.
    scaler->SetMatchWidthOrHeight(0.5f);
    canvasObject->AddComponent<engine::GraphicRaycaster>();
    return canvasRect;
}

}  // namespace

// A canvas nested inside the HUD's canvas would sort with it; overriding lifts it to
// CoveringSortingOrder. The nested canvas needs a raycaster of its own, as the outer one does not
// hit graphics that belong to another canvas, and the buttons on the screen would not respond.
void CoverHud(GameObject& screen) {
    screen.AddComponent<engine::CoversBelow>()->reason = "a screen over the HUD, drawn and hit above it while shown";
    auto* canvas = screen.AddComponent<engine::Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(CoveringSortingOrder);
    screen.AddComponent<engine::GraphicRaycaster>();
}

void RegisterHud() {
    engine::AnimatorController::Register(PanelController, [](engine::AnimatorController& c) {
        c.AddBool("Open");
        engine::AnimatorLayer& base = c.AddLayer("Base Layer");
        base.AddState("Closed", 0.25f);
        base.AddState("Opened", 0.25f);
        base.state("Closed").AddTransition("Opened").If("Open").Duration(0.15f);
        base.state("Opened").AddTransition("Closed").IfNot("Open").Duration(0.15f);
    });
    engine::Templates::Register(engine::Host::ReceiverName, [](GameObject& go) { go.AddComponent<Game::RewardNode>(); });
}

void AddBridge() {
    auto* bridge = GameObject::Create("Constant")->AddComponent<Game::Constant>();
    bridge->isTest = false;
    // Finds the template RegisterHud puts under the same name, so that has to have run before.
    bridge->RewardNode = engine::Templates::Find(engine::Host::ReceiverName);
    bridge->CustomerServiceEmail = "service@skyline-game.example";
}

void BuildGameHud() {
    RectTransform* canvasRect = ScreenCanvas();
    GameObject* canvasObject = canvasRect->gameObject();
    // This manager switches whole views, Game against Pause, Loose and Win; the one made inside
    // BuildControls switches control sets within Game. Each has its own FirstOpen.
    auto* panels = canvasObject->AddComponent<Game::MenuPanelManager>();

    // The playing HUD.
    RectTransform* game = Panel("Game", canvasRect, true);
    BuildControls(game);
    engine::Text* timer = TextAt("Timer", game, TopCentre, {0, -12}, {240, 48}, "00:00.0", 34, engine::TextAnchor::MiddleCenter);
    // Below the shop's buttons on the left, below the pause button on the right.
    engine::Slider* hp = Bar("HpBar", game, TopLeft, {20, -84}, {0.2f, 0.8f, 0.3f, 0.9f});
    engine::Text* score = TextAt("Score", game, TopRight, {-16, -88}, {240, 40}, "0", 30, engine::TextAnchor::MiddleRight);
    engine::Slider* progress = Bar("ProgressBar", game, TopCentre, {0, -64}, {0.95f, 0.75f, 0.2f, 0.9f});
    progress->SetValue(0);
    // The level timer, score and progress are a timed level's: the city has none, so they stay
    // hidden (a timed mission counts down on the quests' own timer).
    for (GameObject* levelOnly : {timer->gameObject(), score->gameObject(), progress->gameObject()}) levelOnly->SetActive(false);
    engine::Button* pause = MakeButton("PauseButton", game, TopRight, {-16, -16}, {110, 64}, "Pause");
    // Escape; the pad's B and Back crouch and turn the camera in play (Start pauses).
    pause->gameObject()->AddComponent<Game::BackButton>()->PadBack = false;
    // Resume carries the same Start binding, so the same button leads into the pause and out
    // again.
    Shortcut(pause->gameObject(), {}, {engine::PadButton::Start});
    BuildTooltip(game);

    // Pause, loss and win.
    RectTransform* pausePanel = ScreenPanel("Pause", canvasRect, "Paused");
    engine::Button* resume = MakeButton("Resume", pausePanel, Centre, {0, 40}, {320, 80}, "Resume", AccentColor);
    resume->gameObject()->AddComponent<Game::BackButton>();
    Shortcut(resume->gameObject(), {}, {engine::PadButton::Start});
    engine::Button* exitFromPause = MakeButton("Exit", pausePanel, Centre, {0, -70}, {320, 80}, "Exit to menu");
    RectTransform* loose = ScreenPanel("Loose", canvasRect, "Level failed");
    engine::Button* exitFromLoose = MakeButton("Exit", loose, Centre, {0, -70}, {320, 80}, "Exit to menu");
    RectTransform* win = ScreenPanel("Win", canvasRect, "Level complete");
    auto* stars = win->gameObject()->AddComponent<Game::WinnerStarsController>();
    for (int i = 0; i < 3; ++i) {
        // Positions for i from 0 to 2 are -140, 0 and 140. The ring of 104 is made before the star
        // of 96, so it lies underneath and shows a 4 unit rim around it. Stars are pushed from
        // left to right, the order in which the controller receives them.
        RectTransform* slot = At("StarSlot" + std::to_string(i + 1), win, Centre, {-140.0f + 140.0f * i, 60}, {104, 104});
        slot->SetPivot(Centre);
        slot->SetAnchoredPosition({-140.0f + 140.0f * i, 60});
        Draw(Fill(slot, {1, 1, 1, 0.35f}, false), Shape::Ring);  // an unearned star still shows its place
        RectTransform* star = At("Star" + std::to_string(i + 1), win, Centre, {-140.0f + 140.0f * i, 60}, {96, 96});
        star->SetPivot(Centre);
        star->SetAnchoredPosition({-140.0f + 140.0f * i, 60});
        Draw(Fill(star, {1, 0.85f, 0.2f, 1}, false), Shape::Disc);
        stars->Stars.push_back(star->gameObject());
    }
    engine::Button* exitFromWin = MakeButton("Exit", win, Centre, {0, -110}, {320, 80}, "Exit to menu");

    BuildYesNo(canvasRect);

    auto* hud = canvasObject->AddComponent<Game::UIGame>();
    hud->PanelManager = panels;
    hud->PausePanel = pausePanel->GetComponent<engine::Animator>();
    hud->LoosePanel = loose->GetComponent<engine::Animator>();
    hud->WinPanel = win->GetComponent<engine::Animator>();
    hud->Timer = timer;
    hud->Score = score;
    hud->ProgeressBar = progress;
    hud->HpBar = hp;
    panels->FirstOpen = game->GetComponent<engine::Animator>();

    engine::Ptr<Game::UIGame> target(hud);
    engine::Ptr<engine::Animator> gameView = panels->FirstOpen;
    // Pauses the game first and then opens the panel, whose animator runs on unscaled time and so
    // still moves.
    pause->onClick.Add([target] {
        if (!target) return;
        target->Pause();
        target->PanelManager->OpenPanel(target->PausePanel.get());
    });
    // Reverses the pause: resume the game, bring the game view back, then tell listeners.
    // PausePanelLeft comes last, so listeners are called after the manager has been asked for the
    // game view.
    resume->onClick.Add([target, gameView] {
        if (!target) return;
        target->Resume();
        target->PanelManager->OpenPanel(gameView.get());
        Game::HudNotices::Get().PausePanelLeft.Invoke();
    });
    for (engine::Button* exit : {exitFromPause, exitFromLoose, exitFromWin})
        exit->onClick.Add([target] {
            if (target) target->ExitInMenu();
        });
}

// Both panels are created inactive, and FirstOpen names the main one for the manager to open. Play
// and Back swap the two through OpenPanel; the views are kept as pointers to their animators
// because that is what the manager takes.
void BuildMenuUi() {
    RectTransform* canvasRect = ScreenCanvas();
    GameObject* canvasObject = canvasRect->gameObject();
    canvasObject->AddComponent<engine::NeedsPointer>();  // menus are clicked
    auto* menu = canvasObject->AddComponent<Game::MenuPanelManager>();

    RectTransform* main = Panel("MainPanel", canvasRect, false);
    TextAt("Title", main, TopCentre, {0, -120}, {800, 100}, "Skyline", 72, engine::TextAnchor::MiddleCenter);
    engine::Button* play = MakeButton("Play", main, Centre, {0, 0}, {320, 90}, "Play", AccentColor);
    RectTransform* levels = Panel("LevelsPanel", canvasRect, false);
    TextAt("Title", levels, TopCentre, {0, -120}, {800, 100}, "Levels", 60, engine::TextAnchor::MiddleCenter);
    engine::Button* back = MakeButton("Back", levels, BottomLeft, {24, 24}, {200, 70}, "Back");
    back->gameObject()->AddComponent<Game::BackButton>();

    menu->FirstOpen = main->GetComponent<engine::Animator>();
    engine::Ptr<Game::MenuPanelManager> manager(menu);
    engine::Ptr<engine::Animator> mainView = menu->FirstOpen;
    engine::Ptr<engine::Animator> levelsView = levels->GetComponent<engine::Animator>();
    play->onClick.Add([manager, levelsView] {
        if (manager) manager->OpenPanel(levelsView.get());
    });
    back->onClick.Add([manager, mainView] {
        if (manager) manager->OpenPanel(mainView.get());
    });

    // Gets the same manager and the levels view, which is what it takes to open the level list in
    // place of the main panel.
    auto* preSetter = canvasObject->AddComponent<Game::MenuPreSetter>();
    preSetter->MenuPanelManager = menu;
    preSetter->LevelsPanel = levelsView;
}

}  // namespace content
