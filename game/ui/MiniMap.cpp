/*
 * Shows the world map as a textured plane seen by its own camera, which draws the map layer alone.
 * In the corner view Update keeps the map object over the target; in full screen it scrolls and
 * zooms by virtual axes. Both paths end in FitViewport, which picks the rectangle or texture the
 * camera draws to. ZoomPinch writes finger movement to an axis, and TouchPadForUserMark turns
 * pointer positions into world offsets, from which the map casts rays down to place the user's
 * mark or click a mark. The snapshot code frames the whole width with a temporary camera.
 */
#include "game/ui/MiniMap.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsAll.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/Resources.h"
#include "engine/platform/WallClock.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/scene/Templates.h"
#include "engine/ui/EventSystem.h"
#include "game/core/HudNotices.h"
#include "game/core/Layers.h"
#include "game/player/Player.h"

namespace Game {
namespace UI {

namespace {

float Heading(const engine::Transform& t) { return t.eulerAngles().y; }

void SetZRotation(engine::RectTransform* rt, float degrees) {
    if (rt) rt->SetLocalRotation(engine::Quat::Euler(0, 0, degrees));
}

}  // namespace

int MiniMap::MapLayer() {
    // The layer table keeps it once resolved; the game expects layer 21.
    const int layer = Layers::Number(Layer::MiniMap);
    return layer >= 0 ? layer : 21;
}

void MiniMap::Awake() {
    const int layer = MapLayer();
    // A map that fails to register stops here: it builds no plane and listens to no notices.
    if (!RegisterMap()) return;
    if (auto* camera = MiniMapCamera.get()) camera->orthographicSize = MiniMapOrthographicSize;
    if (auto* mark = PlayerMark.get()) mark->SetActive(false);
    if (auto* mark = UserMark.get()) mark->SetActive(false);
    // One bit per layer: layer 21 sets bit 21 alone. CastDown uses the same mask for its rays.
    if (auto* camera = MiniMapCamera.get()) camera->cullingMask = 1u << layer;
    BuildPlane();
    // Only the registered map follows what the game names.
    HudNotices& notices = HudNotices::Get();
    notices.MiniMapTarget.AddBound(this, [this](engine::GameObject* target) {
        if (Registered() == this) SetTarget(target);
    });
    notices.MiniMapTargetReset.AddBound(this, [this] {
        if (Registered() == this) ResetTarget();
    });
    notices.MiniMapSizeChanged.AddBound(this, [this](bool fullScreen) {
        if (Registered() == this) ChangeMapSize(fullScreen);
    });
}

void MiniMap::BuildPlane() {
    engine::GameObject* go = engine::Primitives::Create(engine::PrimitiveType::Plane, "MapPlane");
    engine::Transform* t = go->transform();
    if (auto* space = WorldSpace.get()) {
        t->SetParent(transform(), true);
        t->SetPosition(space->position());
    }
    // Turned half round about the vertical, 10 x 10 units at scale 1: scaled to the rectangle.
    t->SetRotation(engine::Quat::Euler(0, 180, 0));
    // A WorldSpaceSize of 2000 x 1000 gives the scales 200 and 100, since the unscaled plane is 10
    // units wide.
    t->SetLocalScale({WorldSpaceSize.x / 10, 1, WorldSpaceSize.y / 10});
    // Not under the map object: the plane stays put while the map follows its target.
    t->SetParent(WorldSpace ? WorldSpace.get() : nullptr, true);
    go->SetLayer(MapLayer());
    const engine::Shader* shader = engine::Shader::Find(MapPlaneShader);
    // When the named shader is not found, the plane falls back to "Standard".
    planeMaterial = std::make_shared<engine::Material>(shader ? shader : engine::Shader::Find("Standard"));
    planeMaterial->name = "MapPlane";
    planeMaterial->SetMainTexture(MapTexture);
    planeMaterial->SetColor(tintColor);
    planeMaterial->SetColor("_SpecColor", specularColor);
    planeMaterial->SetColor("_Emission", emessiveColor);
    auto* renderer = go->GetComponent<engine::MeshRenderer>();
    renderer->SetMaterial(planeMaterial);
    renderer->shadowCastingMode = engine::ShadowCastingMode::Off;
    renderer->receiveShadows = false;
    plane = go;
    // A thin box in place of the plane's triangles for the taps' rays.
    if (auto* c = go->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);
    // The size is in local units and grows with the plane's scale, so 10 x 10 covers the whole
    // plane whatever WorldSpaceSize is.
    go->AddComponent<engine::BoxCollider>()->SetSize({10, 0.01f, 10});
}

// Without a current player the target becomes null, and Update then leaves the map where it is.
void MiniMap::ResetTarget() {
    Players::Player* body = Players::Player::Current();
    SetTarget(body ? body->gameObject() : nullptr);
}

void MiniMap::ChangeMapSize(bool fullScreen) {
    IsFullScreen = fullScreen;
    engine::Camera* camera = MiniMapCamera.get();
    if (fullScreen) {
        if (camera) camera->orthographicSize = FullMapOrthographicSize;
        if (auto* mark = PlayerMark.get()) {
            // The mark is placed once, when full screen is set: Update does not move it there.
            // Without a target it appears where it last stood.
            if (engine::GameObject* target = Target.get()) {
                const engine::Vector3 p = target->transform()->position();
                // One unit above the plane's level, so the mark does not sink into the picture.
                const float y = WorldSpace ? WorldSpace->position().y + 1 : mark->transform()->position().y;
                mark->transform()->SetPosition({p.x, y, p.z});
                mark->transform()->SetRotation(engine::Quat::Euler(90, Heading(*target->transform()), 0));
            }
        }
    } else if (camera) {
        camera->orthographicSize = MiniMapOrthographicSize;
    }
    if (auto* mark = PlayerMark.get()) mark->SetActive(fullScreen);
    // Applied at once, so the camera does not draw to the previous view until the next Update.
    FitViewport();
}

void MiniMap::ShowWholeMap() {
    engine::Camera* camera = MiniMapCamera.get();
    engine::RectTransform* view = FullScreenView();
    // Has no effect in the corner view, so ChangeMapSize(true) has to come first.
    if (!IsFullScreen || !camera || !view) return;
    const engine::Vector3 centre = WorldSpace ? WorldSpace->position() : engine::Vector3(0);
    transform()->SetPosition({centre.x, 0, centre.z});
    const engine::Rect r = view->worldRect();
    // An empty rectangle counts as square, which avoids a division by zero.
    const float aspect = r.width > 0 && r.height > 0 ? r.width / r.height : 1;
    // orthographicSize is half the visible height, and half the width is that times the aspect. A
    // 2000 x 1000 world needs max(500, 1000 / 2) = 500 at aspect 2, but max(500, 1000 / 1) = 1000
    // at aspect 1.
    const float whole = std::max(WorldSpaceSize.y / 2, WorldSpaceSize.x / 2 / aspect);
    // std::clamp requires MinOrthographicSize to be no greater than LargestSize(). The upper limit
    // wins even when the whole map would need more.
    camera->orthographicSize = std::clamp(std::max(FullMapOrthographicSize, whole), MinOrthographicSize, LargestSize());
    FitViewport();
}

void MiniMap::Update() {
    engine::GameObject* target = Target.get();
    engine::Camera* camera = MiniMapCamera.get();
    if (target && camera) {
        if (!IsFullScreen) {
            const engine::Vector3 p = target->transform()->position();
            transform()->SetPosition({p.x, 0, p.z});
            // The heading about the vertical turns into the opposite angle about z: 90 becomes
            // -90.
            SetZRotation(PlayerIcon.get(), -Heading(*target->transform()));
            // The view cone shows the main camera's heading unless another object is named.
            if (!GameCamera)
                if (engine::Camera* main = engine::Camera::main()) GameCamera = main->gameObject();
            if (auto* cam = GameCamera.get()) SetZRotation(VisibleAreaImage.get(), -Heading(*cam->transform()));
        } else {
            const float size = camera->orthographicSize;
            // The shift grows with the visible size, so the same axis value moves the view by the
            // same share at each zoom: twice as far at size 200 as at 100. The minus signs move
            // the camera against the axes.
            const engine::Vector3 s = engine::Vector3(-engine::VirtualInput::GetAxis("Horizontal_Map"), 0,
                                                      -engine::VirtualInput::GetAxis("Vertical_Map")) *
                                      (ScrollSpeed * size);
            const float z = engine::VirtualInput::GetAxis("MapZoom") * ZoomSpeed;
            const float largest = LargestSize();
            // A positive z enlarges the view and so zooms out. The same clamp rule holds here: the
            // minimum must not exceed largest.
            const float newSize = std::clamp(size + z, MinOrthographicSize, largest);
            const engine::Vector3 position = transform()->position();
            const engine::Vector3 candidate = position + s;
            const engine::Vector3 centre = WorldSpace ? WorldSpace->position() : engine::Vector3(0);
            const float dx = candidate.x - centre.x, dz = candidate.z - centre.z;
            // The closer the zoom, the farther the map may move from the centre. With largest
            // 1000, a new size of 600 allows 400 units, and size 1000 allows none. The radius uses
            // the new size, so a zoom out tightens it in the same frame.
            if (std::sqrt(dx * dx + dz * dz) > largest - newSize) {
                // Outside the allowed circle the map stays, except that zooming out pulls it
                // toward the centre.
                if (z > 0 && size < largest) {
                    const engine::Vector3 flatCentre{centre.x, 0, centre.z};
                    // Moves by z units and stops at the centre, so a large zoom step cannot
                    // overshoot it.
                    transform()->SetPosition(engine::Vec3::MoveTowards({position.x, 0, position.z}, flatCentre, z));
                }
            } else {
                transform()->SetPosition({candidate.x, 0, candidate.z});
            }
            // Set after the move and in both branches, so zooming works even where scrolling is
            // refused.
            camera->orthographicSize = newSize;
        }
    }
    // Repeated each frame, even without a target, to follow changes in the screen size and in
    // which views are showing.
    FitViewport();
}

// Chooses between two ways of drawing. A full-screen view with a RawImage gets a texture of its
// own pixel size; the corner view, or a full-screen view without one, is drawn straight into its
// part of the screen. If the camera, the view or the screen size is missing, the last setup stays.
void MiniMap::FitViewport() {
    engine::Camera* camera = MiniMapCamera.get();
    engine::RectTransform* view = IsFullScreen ? FullScreenView() : CornerView.get();
    if (!camera || !view) return;
    const float w = static_cast<float>(engine::Screen::width()), h = static_cast<float>(engine::Screen::height());
    if (w <= 0 || h <= 0) return;
    const engine::Rect r = view->worldRect();
    // Drawn only while its rectangle shows.
    camera->SetEnabled(view->gameObject()->activeInHierarchy());
    if (auto* raw = IsFullScreen ? view->GetComponent<engine::RawImage>() : nullptr) {
        // Rounded to whole pixels and kept at 1 or more, so a collapsed rectangle does not ask for
        // an empty texture.
        const int tw = std::max(1, static_cast<int>(std::lround(r.width))), th = std::max(1, static_cast<int>(std::lround(r.height)));
        // The texture is reused until the rounded size changes; otherwise each frame would
        // allocate a new one.
        if (!fullMapTexture || fullMapTexture->width() != tw || fullMapTexture->height() != th)
            fullMapTexture = std::make_shared<engine::RenderTexture>(tw, th);
        camera->targetTexture = fullMapTexture;
        // The rectangle is a fraction of the target, so inside its own texture the camera fills
        // everything.
        camera->rect = engine::Rect(0, 0, 1, 1);
        raw->textureAsset = fullMapTexture;
        return;
    }
    // Must be cleared on the way back from full screen, or the corner view would go on drawing
    // into the full map's texture.
    camera->targetTexture = nullptr;
    // Pixels become fractions of the screen: a 200 pixel wide view on a 1000 pixel wide screen
    // gets width 0.2.
    camera->rect = engine::Rect(r.x / w, r.y / h, r.width / w, r.height / h);
}

// The first active view of the list wins. FullMapView is the fallback even when it is inactive,
// and FitViewport then switches the camera off.
engine::RectTransform* MiniMap::FullScreenView() const {
    for (const auto& view : OtherFullMapViews)
        if (view && view->gameObject()->activeInHierarchy()) return view.get();
    return FullMapView.get();
}

// Looks straight down from the camera, shifted by the offset. The ray shares the camera's far
// plane and layer mask, and triggers count as hits. The hit may be used only when the result is
// true.
bool MiniMap::CastDown(const engine::Vector3& offset, engine::RaycastHit& hit) const {
    engine::Camera* camera = MiniMapCamera.get();
    if (!camera) return false;
    const engine::Vector3 origin = camera->transform()->position() + offset;
    return engine::Physics::Raycast(origin, engine::Vec3::down, hit, camera->farClipPlane, camera->cullingMask,
                                    engine::QueryTriggerInteraction::Collide);
}

void MiniMap::LocateUserMark(const engine::Vector3& offset) {
    engine::RaycastHit hit;
    // A miss leaves the mark where it was, shown or hidden.
    if (!CastDown(offset, hit)) return;
    if (auto* mark = UserMark.get()) {
        mark->transform()->SetPosition(hit.point);
        mark->SetActive(true);
    }
}

void MiniMap::MarkOnClick(const engine::Vector3& offset) {
    engine::RaycastHit hit;
    if (!CastDown(offset, hit) || !hit.gameObject) return;
    // Where no mark lies under the pointer the ray meets the plane's box, which carries no
    // MarkButton, so nothing is clicked.
    if (auto* button = hit.gameObject->GetComponent<MarkButton>())
        if (auto* mark = button->mark.get()) mark->MarckOnClick();
}

// ---------------------------------------------------------------- pinch

void ZoomPinch::OnEnable() {
    axis = std::make_shared<engine::VirtualAxis>(AxisName);
    engine::VirtualInput::RegisterVirtualAxis(axis);
    lastWritten = 0;
}

void ZoomPinch::OnDisable() {
    // The axis is removed only while still registered, and reset either way, so the next OnEnable
    // starts with a fresh one.
    if (axis && axis->IsRegistered()) axis->Remove();
    axis.reset();
    touching = false;
}

void ZoomPinch::OnPointerDown(engine::PointerEventData&) { touching = true; }
void ZoomPinch::OnPointerUp(engine::PointerEventData&) { touching = false; }

void ZoomPinch::Update() {
    float value = 0;
    // Needs exactly two touches and a press on this object. Any pointer released here ends the
    // pinch until the next press.
    if (touching && engine::Input::touchCount() == 2) {
        const engine::Touch a = engine::Input::GetTouch(0), b = engine::Input::GetTouch(1);
        // Subtracting each finger's last movement gives its previous position, so no state is kept
        // between frames.
        const float before = engine::Vec2::Distance(a.position - a.deltaPosition, b.position - b.deltaPosition);
        const float now = engine::Vec2::Distance(a.position, b.position);
        // Fingers moving from 200 to 300 pixels apart give -100, and moving together gives a
        // positive value.
        value = before - now;
    }
    deltaMagnitudeDiff = value;
    // The first zero after a pinch is still written, or the axis would keep the last pinch value.
    if (value == 0 && lastWritten == 0) return;  // idle: another writer's value stands
    // If the axis is no longer registered, the value is written by name instead.
    if (axis && axis->IsRegistered())
        axis->Update(value);
    else
        engine::VirtualInput::SetAxis(AxisName, value);
    lastWritten = value;
}

// ---------------------------------------------------------------- user mark pad

engine::Vector3 TouchPadForUserMark::OffsetOf(const engine::Vector2& pointer) const {
    MiniMap* map = MiniMap::Registered();
    engine::RectTransform* rect = MainRect ? MainRect.get() : nullptr;
    // A zero offset stands for the point straight below the camera, so callers need no separate
    // failure case.
    if (!map || !rect) return engine::Vector3(0);
    const engine::Rect r = rect->worldRect();
    if (r.width <= 0 || r.height <= 0) return engine::Vector3(0);
    const float size = map->CameraSize();
    // From the rectangle's centre, in the camera's world units per pixel: the camera draws its
    // height (2 x size) over the rectangle's height, and the same per pixel across.
    const float perPixel = 2 * size / r.height;
    const float x = pointer.x - (r.x + r.width / 2);
    const float z = pointer.y - (r.y + r.height / 2);
    return {x * perPixel, 0, z * perPixel};
}

void TouchPadForUserMark::OnPointerDown(engine::PointerEventData& data) {
    pointerId = data.pointerId;
    lastPointerPosition = data.position;
    // Fixed at the press, so a small drift during the hold does not move the place to be marked.
    lastMarkPosition = OffsetOf(data.position);
    touchTimer = 0;
    touching = true;
}

void TouchPadForUserMark::OnPointerUp(engine::PointerEventData& data) {
    // Computed anew, so the click goes to the point where the pointer is lifted.
    if (MiniMap* map = MiniMap::Registered()) map->MarkOnClick(OffsetOf(data.position));
    touching = false;
    pointerId = -1;
}

void TouchPadForUserMark::Update() {
    if (!touching) return;
    engine::Vector2 now = lastPointerPosition;
    engine::EventSystem* es = engine::EventSystem::current();
    // Without pointer data the position counts as unchanged. The distance is measured from the
    // press, not from the last frame, so slow drifting adds up and cancels the hold.
    if (const engine::PointerEventData* held = es ? es->GetPointerData(pointerId) : nullptr) now = held->position;
    if (engine::Vec2::Distance(now, lastPointerPosition) > DraggingTolerance) {
        touching = false;
        return;
    }
    // Counts updates rather than seconds: a TouchTime of 0.5 takes 50 of them.
    touchTimer += 0.01f;
    // The small allowance covers float rounding, as 50 additions of 0.01 may end just short of
    // 0.5.
    if (touchTimer >= TouchTime - 1e-4f) {
        if (MiniMap* map = MiniMap::Registered()) map->LocateUserMark(lastMarkPosition);
        // Ends the hold, so one press places the mark once.
        touching = false;
    }
}

// ---------------------------------------------------------------- snapshots

void SnapShotForMiniMap::CreateNewMinimapSnapshot() { CreateNewMinimapSnapshot(size); }

void SnapShotForMiniMap::CreateNewMinimapSnapshot(engine::Vector2 resolution) {
    auto* space = engine::FindObjectOfType<WorldSpaceForMiniMap>(true);
    if (!space) {
        engine::Debug::LogError("Not find world space!");
        return;
    }
    engine::GameObject* cameraObject = engine::Templates::Find("SnapshotCamera")
                                           ? engine::Instantiate("SnapshotCamera", space->transform())
                                           : nullptr;
    if (!cameraObject) {
        cameraObject = engine::GameObject::Create("SnapshotCamera", space->transform());
        cameraObject->AddComponent<engine::Camera>()->orthographic = true;
    }
    engine::Transform* t = cameraObject->transform();
    // Centres the camera on the world space but keeps its own local z.
    t->SetLocalPosition({0, 0, t->localPosition().z});
    t->SetLocalRotation(engine::Quat::Identity());
    MiniMap* map = MiniMap::Registered();
    const float width = map ? map->WorldSpaceSize.x : 1000.0f;
    if (auto* camera = cameraObject->GetComponent<engine::Camera>()) {
        // Half of the width becomes half of the visible height, so a 2000 unit wide map gives size
        // 1000 and a view 2000 units high.
        camera->orthographicSize = width / 2;
        const std::string name = TakeSnapshot(*camera, resolution);
        // Nothing stored gives no picture: the map keeps the texture it has.
        if (!name.empty() && map)
            if (auto sprite = engine::Resources::LoadSprite(name))
                map->MapTexture = engine::Texture2D::FromFile(sprite->path, sprite->width, sprite->height);
    }
    // The camera exists for this one call and goes whether or not a picture came out.
    engine::Destroy(cameraObject);
}

std::string SnapShotForMiniMap::TakeSnapshot(engine::Camera&, engine::Vector2) { return {}; }

std::string SnapShotForMiniMap::SnapshotName(int width, int height) {
    engine::Scene* scene = engine::SceneManager::GetActiveScene();
    const std::string when = engine::WallClock::FormatNow("yyyy-MM-dd_HH-mm-ss");
    // A 512 x 512 picture of a scene "Town" ends in "MapSnapshot_Town_512x512_" plus the time. The
    // time is written with hyphens because Windows does not allow colons in file names.
    return engine::AppInfo::PersistentDataPath() + "/Resources/MapSnapshot_" + (scene ? scene->name() : std::string()) +
           "_" + std::to_string(width) + "x" + std::to_string(height) + "_" + when + ".png";
}

}  // namespace UI
}  // namespace Game
