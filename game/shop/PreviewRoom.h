#pragma once
// The shop's preview room, a scene loaded on top of the game ("ShopRoom"): a mannequin on the
// humanoid rig, stands for the items, a camera of its own and a turntable. The selected tile's
// item is shown on the player's current outfit, worn by the mannequin from a copy of the loadout
// (the player's own loadout is never touched), or on its stand. The room is shown while the shop
// is open; until it has loaded the shop works without it.

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneAll.h"
#include "engine/scene/Singleton.h"
#include "engine/ui/UIAll.h"
#include "game/progress/ItemsTypes.h"
#include "game/progress/PlayerStoreProfile.h"
#include "game/progress/StuffHelper.h"
#include "game/shop/ShopScreen.h"

namespace Game {
namespace Items {
class GameItem;
}

namespace Shop {

// The mannequin's outfit holder with the anchor a previewed weapon is held at.
class PreviewStuffHelper : public StuffHelper {
public:
    engine::Ptr<engine::Transform> PreviewWeaponPlaceholder;
};

// The turntable: dragging "Horizontal" spins it, released it eases back to its slow turn.
class PreviewRotator : public engine::Behaviour {
public:
    std::vector<engine::Ptr<engine::Transform>> RotatableTransforms;
    float normalRotationSpeed = 0.1f;
    float drug = 0;
    float startRotationSpeed = 0;
    float rotationSpeed = 1;
    float x = 0;
    std::vector<engine::Quaternion> defaultRotations;

    // Speed back to normal, every transform back to its stored rotation.
    void ResetRotation();

protected:
    void Awake() override;
    void Update() override;
};

// Pins the mannequin's left hand to a held weapon while it is on.
class PreviewIKHandler : public engine::Behaviour {
public:
    engine::Ptr<engine::Animator> anim;
    float ikWeightHand = 1;
    float ikWeightElbow = 1;
    bool DoIKAnimation = false;
    engine::Ptr<engine::Transform> leftIKHandTarget;
    engine::Ptr<engine::Transform> leftIKHandHint;

    void TurnThisShitOn() { DoIKAnimation = true; }
    void TurnThisShitOff() { DoIKAnimation = false; }

protected:
    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;
};

// On a weapon's preview model: while on, the mannequin's left hand follows it.
class PreviewHandTarget : public engine::Behaviour {
public:
    engine::Ptr<PreviewIKHandler> IKHandler;
    engine::Ptr<engine::Transform> LeftHandTargetOnPlayer;
    engine::Ptr<engine::Transform> LeftHandHintOnWeapon;
    engine::Ptr<engine::Transform> LeftHandHintOnPlayer;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

struct CamPositionToTransform {
    Items::PreviewCameraPositions CamPosition = Items::PreviewCameraPositions::Weaponry;
    engine::Ptr<engine::Transform> CamTransform;
};
struct DummyPositionToTransform {
    Items::PreviewDummyPositions DummyPosition = Items::PreviewDummyPositions::Weaponry;
    engine::Ptr<engine::Transform> DummyTransform;
};
struct ItemPositionToTransform {
    Items::PreviewItemPositions ItemPosition = Items::PreviewItemPositions::None;
    engine::Ptr<engine::Transform> ItemTransform;
};

class PreviewManager : public engine::Behaviour {
public:
    PrevewAnimationController::PreviewAnimType currentPreviewAnim = PrevewAnimationController::PreviewAnimType::None;
    engine::Ptr<engine::GameObject> ShopObject;  // the room's root, shown only while the shop is open
    engine::Ptr<engine::GameObject> PreviewDummy;
    engine::Ptr<engine::Camera> PreviewCamera;
    float CameraLerpMult = 5;
    int FadeOutSpeedMultipler = 10;
    bool UseFadeOut = true;
    std::vector<CamPositionToTransform> CamPositionsToTransforms;
    std::vector<DummyPositionToTransform> DummyPositionsToTransforms;
    std::vector<ItemPositionToTransform> ItemPositionsToTransforms;

    engine::Ptr<PrevewAnimationController> animController;
    engine::Ptr<engine::GameObject> currentPreviewObject;
    engine::Ptr<PreviewStuffHelper> previewHelper;
    engine::Ptr<engine::Transform> cameraTargetTransform;
    bool needToMove = false;
    Loadout PreviewLoadout;
    bool previewLoadoutMade = false;
    engine::Ptr<PreviewRotator> rotator;
    bool faded = false;
    engine::Ptr<engine::Image> background;
    float currentAddCameraDistance = 0;

    // The registered manager, else the first in the loaded scenes, else null.
    static PreviewManager* Instance() { return instance.Get(); }

    void Init();
    void ShowItem(ShopItem* item, bool showOrigin);
    void SetNewItem(Items::GameItem* item);
    void SetNewWeapon(Items::GameItem* item);
    void SetNewClothes(Items::GameItem* item);
    void SetNewAccessory(Items::GameItem* item);
    void SetNewAbility(Items::GameItem* item);
    void ShowDefaultPreview(Items::GameItem* item);
    // The copy takes every outfit entry of the player's current loadout.
    void ResetPreviewLoadout();
    void MoveDummyTo(Items::PreviewDummyPositions position, engine::Vector3 offset);
    void MoveCameraTo(Items::PreviewCameraPositions position, float addDistance, bool immediatly);
    void AnimateDummy(Items::GameItem* item);
    void OnShopOpening();
    void OnShopClosed();
    void ResetRotators();
    // The configured transform; none, with an error, when the position has none.
    engine::Transform* GetTransform(Items::PreviewCameraPositions position) const;
    engine::Transform* GetTransform(Items::PreviewDummyPositions position) const;
    engine::Transform* GetTransform(Items::PreviewItemPositions position) const;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    // Puts the skin into its slots of the preview loadout, clearing whatever skin sat there.
    void PreviewSkin(Items::GameItem* item);
    // The mannequin drawn from the preview loadout.
    void DressDummy();
    engine::Ptr<engine::Object> shopLink;  // whose events this room listens to
    engine::EventToken openingToken = 0, closingToken = 0;

    static inline engine::SceneSingleton<PreviewManager> instance{{.missing = engine::WhenMissing::FindInScene}};
};

}  // namespace Shop
}  // namespace Game
