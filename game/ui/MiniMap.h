#pragma once
// The mini-map: a second, orthographic camera looking straight down on a textured plane that shows
// the whole city, on its own layer "MiniMap". In the HUD's corner it follows its target (the body,
// the driven vehicle, the drop ship); full screen it scrolls by the map pad and zooms by "MapZoom"
// (the pinch on a phone, the wheel on the desktop), and a long press sets the user mark.
//
// The target comes through the HUD notices (the body on resurrection and after a swap, the vehicle
// driven, the body again on getting out), which reach SetTarget and ResetTarget; the metro's
// station choice switches full screen through ChangeMapSize.
//
// The camera draws into the HUD rectangle of the view in use: in the corner (CornerView) its
// viewport follows that rectangle each frame, under the HUD; full screen it draws into a texture
// that the full-map panel's RawImage (FullMapView) shows at the panel's place among the HUD's
// canvases, so the HUD's controls do not show through the map. The metro's station map is such a
// full-screen view too.

#include <memory>
#include <string>
#include <vector>

#include "engine/input/VirtualInput.h"
#include "engine/physics/Physics.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"
#include "game/core/MarkForMiniMap.h"

namespace Game {
namespace UI {

class MiniMap : public MiniMapBase {
public:
    // The object whose heading the view-area image shows.
    engine::Ptr<engine::GameObject> GameCamera;
    engine::Ptr<engine::RectTransform> PlayerIcon;
    engine::Ptr<engine::RectTransform> VisibleAreaImage;
    std::string MapPlaneShader = "VertexLit";
    std::shared_ptr<engine::Texture> MapTexture;
    engine::Ptr<engine::GameObject> UserMark;
    engine::Ptr<engine::GameObject> PlayerMark;
    // The HUD rectangles the camera draws into: the corner and the full-map panel.
    engine::Ptr<engine::RectTransform> CornerView;
    engine::Ptr<engine::RectTransform> FullMapView;
    // More full-screen views (the metro's station map): while one of them shows, the camera
    // draws into it in place of FullMapView.
    std::vector<engine::Ptr<engine::RectTransform>> OtherFullMapViews;

    float ScrollSpeed = 2;
    float ZoomSpeed = 10;
    float MinOrthographicSize = 250;
    engine::Color tintColor{1, 1, 1, 0.9f};
    engine::Color specularColor{1, 1, 1, 0.9f};
    engine::Color emessiveColor{0, 0, 0, 0.9f};

    // Throws "MiniMap is not initialized" before one registers.
    static MiniMap* Instance() { return static_cast<MiniMap*>(MiniMapBase::Base()); }
    // The registered map or null.
    static MiniMap* Registered() { return static_cast<MiniMap*>(MiniMapBase::RegisteredBase()); }
    // The "MiniMap" layer's number, looked up once.
    static int MapLayer();

    void SetTarget(engine::GameObject* target) { Target = target; }
    // The current player's body.
    void ResetTarget();
    // Full screen: the full-map size, the player mark at the target and turned to its heading;
    // the corner: the corner size. The player mark shows exactly in full screen.
    void ChangeMapSize(bool fullScreen);
    // Full screen: the map centred on its world rectangle, at a size that shows all of it in the
    // view that shows (never below the full-map size). The metro's station map opens so: every
    // station on it, whichever one the player went down at.
    void ShowWholeMap();
    // From the full map's touch pad: a long press puts the user mark where a ray down from the
    // camera, shifted by `offset`, meets the map; a tap asks the mark it meets.
    void LocateUserMark(const engine::Vector3& offset);
    void MarkOnClick(const engine::Vector3& offset);

    // The largest camera size: half the world rectangle's width + 1000.
    float LargestSize() const { return WorldSpaceSize.x / 2 + 1000; }
    engine::GameObject* MapPlane() const { return plane.get(); }

protected:
    void Awake() override;
    void OnDestroy() override { UnregisterMap(); }
    void Update() override;

private:
    void BuildPlane();
    // The map camera's ray down from its position + offset, against its layers.
    bool CastDown(const engine::Vector3& offset, engine::RaycastHit& hit) const;
    void FitViewport();
    // The full-screen view that shows (FullMapView when none does).
    engine::RectTransform* FullScreenView() const;

    engine::Ptr<engine::GameObject> plane;
    std::shared_ptr<engine::Material> planeMaterial;
    std::shared_ptr<engine::RenderTexture> fullMapTexture;
};

// The marker of the map's world rectangle (its size is the map's WorldSpaceSize).
class WorldSpaceForMiniMap : public engine::Behaviour {
public:
    engine::Color EditorColor{1, 1, 1, 0.75f};
};

// The legend beside the full map; no behaviour.
class MapLegendManager : public engine::Behaviour {};

// The full map's pinch: the change of the two fingers' distance each frame goes to "MapZoom"
// (pinching together zooms out).
//
// It writes 0 once when a pinch ends, not every idle frame, so a value another writer gave the
// axis for this frame (the desktop feeder's mouse wheel, written before the frame's updates) is
// not wiped before the map reads it; the feeder clears its own value the frame after.
class ZoomPinch : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::string AxisName = "MapZoom";
    bool touching = false;
    float deltaMagnitudeDiff = 0;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    std::shared_ptr<engine::VirtualAxis> axis;
    float lastWritten = 0;
};

// The full map's long press and tap.
class TouchPadForUserMark : public engine::Behaviour, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    static constexpr float DraggingTolerance = 10;  // pixels
    float TouchTime = 1;
    engine::Ptr<engine::RectTransform> MainRect;
    bool touching = false;
    float touchTimer = 0;
    engine::Vector3 lastMarkPosition{0};
    engine::Vector2 lastPointerPosition{0, 0};
    engine::Vector2 resolutionIdeal{1920, 1080};

    // A pointer's place on the full map as a world offset from the map camera.
    engine::Vector3 OffsetOf(const engine::Vector2& pointer) const;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;

protected:
    void Update() override;

private:
    int pointerId = -1;
};

// A development tool: a snapshot of the city from above for the map's texture.
class SnapShotForMiniMap : public engine::Behaviour {
public:
    engine::Vector2 size{1024, 1024};

    void CreateNewMinimapSnapshot();
    void CreateNewMinimapSnapshot(engine::Vector2 resolution);
    // The name of the file a snapshot would be stored as; none is stored, so empty.
    std::string TakeSnapshot(engine::Camera& camera, engine::Vector2 resolution);
    // "MapSnapshot_{scene}_{w}x{h}_{yyyy-MM-dd_HH-mm-ss}.png" in a resource folder of the data folder.
    static std::string SnapshotName(int width, int height);
};

}  // namespace UI
}  // namespace Game
