/*
 * Stages the selected shop item on a mannequin or a stand and glides a camera to it. ShowItem
 * drives a preview: it places the mannequin, sets the camera's target, drops the last model,
 * refreshes the loadout copy, applies the item to it or spawns a model, then dresses the
 * mannequin. Update carries out the camera move and background fade over the following frames.
 * Init has to run first, since it finds the helpers and subscribes to the shop events that show
 * and hide the room. The hand IK runs beside this: a weapon model writes its grip pose to shared
 * targets, which the animator callback reads.
 */
#include "game/shop/PreviewRoom.h"

#include <algorithm>
#include <string>

#include "engine/input/VirtualInput.h"
#include "engine/time/Time.h"
#include "game/player/PlayerManager.h"
#include "game/progress/GameItem.h"
#include "game/progress/ItemsManager.h"
#include "game/shop/ShopManager.h"
#include "game/shop/StuffManager.h"

namespace Game {
namespace Shop {

using Items::GameItem;
using Items::ItemsTypes;
using Items::SkinSlot;

namespace {

// The getter returns null both for another position and for a matching entry whose transform is
// gone, so the search goes on past a dead entry to a later one for the same position. The error is
// logged only when the whole table gives nothing.
template <class Entry, class Position, class Get>
engine::Transform* Lookup(const std::vector<Entry>& entries, Position position, Get get) {
    for (const Entry& e : entries)
        if (auto found = get(e, position)) return found;
    engine::Debug::LogError("Для выбранной позиции не задан соответствующий трансформ!");
    return nullptr;
}

void SetLayerDeep(engine::GameObject& go, int layer) {
    go.SetLayer(layer);
    for (engine::Transform* child : go.transform()->children()) SetLayerDeep(*child->gameObject(), layer);
}

// Parents first, because the local position and rotation set next are relative to the new parent.
// The local scale is left as it was.
void PlaceUnder(engine::GameObject* go, engine::Transform* parent, const engine::Vector3& localPosition) {
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(localPosition);
    go->transform()->SetLocalRotation(engine::Quat::Identity());
}

}  // namespace

// ---------------------------------------------------------------- the mannequin's animation

void PrevewAnimationController::Awake() {
    if (!animator) animator = GetComponent<engine::Animator>();
    animationStateHash = engine::Animator::StringToHash("AnimationType");
}

// The enum's number goes straight into the animator's integer parameter, so renumbering
// PreviewAnimType changes which animation the controller picks. A repeated type returns early and
// leaves the running animation alone.
void PrevewAnimationController::SetPreviewAnimation(PreviewAnimType type) {
    if (type == currenAnimType) return;
    currenAnimType = type;
    if (auto* a = animator.get()) a->SetInteger(animationStateHash, static_cast<int>(type));
}

// ---------------------------------------------------------------- turntable

void PreviewRotator::Awake() {
    defaultRotations.clear();
    // Dead entries get an identity rotation as a filler, which keeps both lists aligned by index
    // for ResetRotation.
    for (const auto& t : RotatableTransforms) defaultRotations.push_back(t ? t->localRotation() : engine::Quat::Identity());
}

void PreviewRotator::ResetRotation() {
    rotationSpeed = normalRotationSpeed;
    startRotationSpeed = normalRotationSpeed;
    x = 0;
    // Bounded by both sizes, as transforms added after Awake have no stored rotation.
    for (std::size_t i = 0; i < RotatableTransforms.size() && i < defaultRotations.size(); ++i)
        if (auto* t = RotatableTransforms[i].get()) t->SetLocalRotation(defaultRotations[i]);
}

void PreviewRotator::Update() {
    const float axis = engine::VirtualInput::GetAxis("Horizontal");
    drug = -axis;
    if (drug != 0) {
        x = 0;
        // An axis of 0.5 gives a speed of -150. Both fields take it, and x returns to 0, so the
        // ease after release starts from the last dragged speed.
        startRotationSpeed = rotationSpeed = axis * -300;
    } else if (rotationSpeed != normalRotationSpeed) {
        // Released: eases from the drag's speed back to the slow turn over 100 frames.
        x += 0.01f;
        // At the curve's end the speed is the normal one exactly (the lerp may round off it).
        rotationSpeed = x >= 1 ? normalRotationSpeed : engine::Mathf::Lerp(startRotationSpeed, normalRotationSpeed, x);
    }
    for (const auto& t : RotatableTransforms)
        if (auto* transform = t.get()) transform->Rotate({0, 1, 0}, rotationSpeed, engine::Space::World);
}

// ---------------------------------------------------------------- hand IK

void PreviewIKHandler::Awake() {
    if (!anim) anim = GetComponent<engine::Animator>();
}

// Hand target and elbow hint are handled apart, so a missing hint still leaves the hand pinned.
// Their poses come from PreviewHandTarget::LateUpdate.
void PreviewIKHandler::OnAnimatorIK(int) {
    engine::Animator* a = anim.get();
    if (!a || !DoIKAnimation) return;
    if (engine::Transform* target = leftIKHandTarget.get()) {
        a->SetIKPositionWeight(engine::AvatarIKGoal::LeftHand, ikWeightHand);
        a->SetIKRotationWeight(engine::AvatarIKGoal::LeftHand, ikWeightHand);
        a->SetIKPosition(engine::AvatarIKGoal::LeftHand, target->position());
        a->SetIKRotation(engine::AvatarIKGoal::LeftHand, target->rotation());
    }
    if (engine::Transform* hint = leftIKHandHint.get()) {
        a->SetIKHintPositionWeight(engine::AvatarIKHint::LeftElbow, ikWeightElbow);
        a->SetIKHintPosition(engine::AvatarIKHint::LeftElbow, hint->position());
    }
}

void PreviewHandTarget::OnEnable() {
    // Searches the parents, so the model must already hang under the mannequin when it is enabled;
    // SetNewWeapon passes the anchor to Instantiate for that. Without a handler the hand stays
    // with the animation.
    if (!IKHandler) IKHandler = GetComponentInParent<PreviewIKHandler>();
    if (auto* handler = IKHandler.get()) handler->TurnThisShitOn();
}

void PreviewHandTarget::OnDisable() {
    if (auto* handler = IKHandler.get()) handler->TurnThisShitOff();
}

// Copies world poses, because the weapon and the IK targets may sit under different parents. The
// handler's own transforms are moved, not the weapon's.
void PreviewHandTarget::LateUpdate() {
    PreviewIKHandler* handler = IKHandler.get();
    if (!handler) return;
    if (auto* target = handler->leftIKHandTarget.get()) {
        target->SetPosition(transform()->position());
        target->SetRotation(transform()->rotation());
    }
    if (auto* hint = handler->leftIKHandHint.get())
        if (auto* onWeapon = LeftHandHintOnWeapon.get()) hint->SetPosition(onWeapon->position());
}

// ---------------------------------------------------------------- the room

void PreviewManager::Awake() { Init(); }

void PreviewManager::OnDestroy() {
    // Without the room the screen covers the game again.
    if (engine::Image* back = background.get()) {
        engine::Color c = back->color();
        c.a = 1;
        back->SetColor(c);
    }
    // Uses the shop remembered by Init, since the tokens belong to that shop's events.
    if (auto* shop = dynamic_cast<ShopManager*>(shopLink.get())) {
        shop->ShopOpeningEvent.Remove(openingToken);
        shop->ShopCloseningEvent.Remove(closingToken);
    }
    instance.Unregister(this);
}

// Looks up the mannequin's parts before anything uses them, copies the player's default look,
// fills the preview loadout, then subscribes to the shop. Each link is optional: a missing player,
// helper or shop skips its own step and the rest still runs.
void PreviewManager::Init() {
    instance.Register(this);
    if (engine::GameObject* dummy = PreviewDummy.get()) {
        animController = dummy->GetComponentInChildren<PrevewAnimationController>(true);
        previewHelper = dummy->GetComponentInChildren<PreviewStuffHelper>(true);
    }
    if (engine::GameObject* room = ShopObject.get()) rotator = room->GetComponentInChildren<PreviewRotator>(true);
    // The mannequin wears what the player's body wears by default, its accessories where the
    // body's sit.
    if (auto* players = Players::PlayerManager::Instance())
        if (StuffHelper* body = players->DefaultStuffHelper.get())
            if (PreviewStuffHelper* helper = previewHelper.get()) {
                helper->DefaultClotheses = body->DefaultClotheses;
                // Pointers to members let one loop cover the seven accessory anchors. A pair
                // missing on either side is skipped and the mannequin's own placement stays.
                for (auto field : {&StuffHelper::LeftBraceletPlaceholder, &StuffHelper::RightBraceletPlaceholder,
                                   &StuffHelper::LeftHucklePlaceholder, &StuffHelper::RightHucklePlaceholder,
                                   &StuffHelper::GlassPlaceholder, &StuffHelper::HatPlaceholder, &StuffHelper::MaskPlaceholder}) {
                    engine::Transform* from = (body->*field).get();
                    engine::Transform* to = (helper->*field).get();
                    if (!from || !to) continue;
                    to->SetLocalPosition(from->localPosition());
                    to->SetLocalRotation(from->localRotation());
                    to->SetLocalScale(from->localScale());
                }
            }
    ResetPreviewLoadout();
    if (ShopManager* shop = ShopManager::Instance()) {
        shopLink = shop;
        // The lambdas capture a handle instead of this, so an event raised after the room is gone
        // finds it null and does nothing.
        const engine::Ptr<PreviewManager> self(this);
        openingToken = shop->ShopOpeningEvent.Add([self] {
            if (self) self->OnShopOpening();
        });
        closingToken = shop->ShopCloseningEvent.Add([self] {
            if (self) self->OnShopClosed();
        });
        background = shop->Links.Background;
    }
    // Hidden last, after the lookups above; OnShopOpening shows it.
    if (engine::GameObject* room = ShopObject.get()) room->SetActive(false);
}

void PreviewManager::OnShopOpening() {
    if (engine::GameObject* room = ShopObject.get()) room->SetActive(true);
    // Depth orders the cameras: at 2 the room draws over cameras of lower depth, and the -2 in
    // OnShopClosed puts it back beneath them.
    if (engine::Camera* camera = PreviewCamera.get()) camera->depth = 2;
    ResetRotators();
}

void PreviewManager::OnShopClosed() {
    if (engine::GameObject* room = ShopObject.get()) room->SetActive(false);
    if (engine::Camera* camera = PreviewCamera.get()) camera->depth = -2;
}

void PreviewManager::ResetRotators() {
    if (PreviewRotator* r = rotator.get()) r->ResetRotation();
}

// Called at Init and before each preview, so items tried on earlier don't pile up: the player's
// current skin ids are written over the copy key by key. The weapon keys are zeroed on the first
// call only, as previewed weapons are spawned as models and don't enter this loadout.
void PreviewManager::ResetPreviewLoadout() {
    if (!previewLoadoutMade) {
        PreviewLoadout = Loadout::New();
        for (const char* key : {"MeleeWeaponID", "AdditionalWeaponID", "MainWeaponID", "HeavyWeaponID", "UniversalWeaponID",
                                "SpecialWeaponID"})
            PreviewLoadout.Weapons[key] = 0;
        previewLoadoutMade = true;
    }
    for (const auto& [key, id] : PlayerStoreProfile::CurrentLoadout().Skin) PreviewLoadout.Skin[key] = id;
}

engine::Transform* PreviewManager::GetTransform(Items::PreviewCameraPositions position) const {
    return Lookup(CamPositionsToTransforms, position, [](const CamPositionToTransform& e, Items::PreviewCameraPositions p) {
        return e.CamPosition == p ? e.CamTransform.get() : nullptr;
    });
}

engine::Transform* PreviewManager::GetTransform(Items::PreviewDummyPositions position) const {
    return Lookup(DummyPositionsToTransforms, position, [](const DummyPositionToTransform& e, Items::PreviewDummyPositions p) {
        return e.DummyPosition == p ? e.DummyTransform.get() : nullptr;
    });
}

engine::Transform* PreviewManager::GetTransform(Items::PreviewItemPositions position) const {
    return Lookup(ItemPositionsToTransforms, position, [](const ItemPositionToTransform& e, Items::PreviewItemPositions p) {
        return e.ItemPosition == p ? e.ItemTransform.get() : nullptr;
    });
}

void PreviewManager::MoveDummyTo(Items::PreviewDummyPositions position, engine::Vector3 offset) {
    engine::GameObject* dummy = PreviewDummy.get();
    engine::Transform* target = GetTransform(position);
    // With no stand for the position the mannequin stays where it was; Lookup has already logged
    // the error.
    if (!dummy || !target) return;
    PlaceUnder(dummy, target, offset);
}

// Only records the goal unless immediatly is set; Update does the gliding.
void PreviewManager::MoveCameraTo(Items::PreviewCameraPositions position, float addDistance, bool immediatly) {
    engine::Transform* target = GetTransform(position);
    if (!target) return;
    // Selecting another item with the same view must not restart the move or its fade. Both values
    // are compared, as items can share a position at different distances.
    if (target == cameraTargetTransform.get() && addDistance == currentAddCameraDistance) return;
    if (immediatly) {
        if (engine::Camera* camera = PreviewCamera.get())
            camera->transform()->SetPositionAndRotation(target->position(), target->rotation());
        if (engine::Image* back = background.get()) {
            engine::Color c = back->color();
            // A jump has no travel to cover, so the background is made transparent at once.
            c.a = 0;
            back->SetColor(c);
        }
    }
    cameraTargetTransform = target;
    currentAddCameraDistance = addDistance;
    needToMove = !immediatly;
    // Lets Update fade the background in again for this move.
    faded = false;
}

void PreviewManager::Update() {
    engine::Camera* camera = PreviewCamera.get();
    engine::Transform* target = cameraTargetTransform.get();
    const float step = engine::Time::fixedDeltaTime();
    if (needToMove && camera && target) {
        engine::Transform* cam = camera->transform();
        // Positive distances pull the goal back along the camera's current view direction, so it
        // is worked out anew each frame while the camera turns.
        const engine::Vector3 goal = target->position() - cam->forward() * currentAddCameraDistance;
        // With a step of 0.02 and CameraLerpMult 5 the factor is 0.1, so each frame closes a tenth
        // of the gap. A camera 1 unit away, with no added distance, comes within 0.01 after 44
        // frames.
        const float factor = step * CameraLerpMult;
        bool moving = false, turning = false;
        if (engine::Vec3::Distance(cam->position(), goal) > 0.01f) {
            cam->SetPosition(engine::Vec3::Lerp(cam->position(), goal, factor));
            moving = true;
        }
        if (engine::Quat::Angle(cam->rotation(), target->rotation()) > 1) {
            cam->SetRotation(engine::Quat::Slerp(cam->rotation(), target->rotation(), factor));
            turning = true;
        }
        // The lerps only approach their goal, so the move ends once the position is within 0.01
        // and the angle within 1 degree. Without these thresholds needToMove would stay set and
        // hold the fade state with it.
        needToMove = moving || turning;
    } else {
        needToMove = false;
    }
    // Each camera move is covered by a brief fade of the shop's background.
    engine::Image* back = background.get();
    if (!UseFadeOut || !back) return;
    engine::Color c = back->color();
    const float factor = step * static_cast<float>(FadeOutSpeedMultipler);
    // While the camera travels, alpha climbs towards 1; at a factor of 0.2 it passes 0.95 from 0
    // in 14 frames. Then faded is set and the other branch lowers it, even if the camera is still
    // moving. A camera that arrives earlier starts the fall at once.
    if (needToMove && !faded) {
        c.a = engine::Mathf::Lerp(c.a, 1.0f, factor);
        faded = c.a >= 0.95f;
    } else {
        c.a = engine::Mathf::Lerp(c.a, 0.0f, factor);
        // Stays true while the camera moves or the cover is still visible, which keeps a single
        // move from fading in twice. It clears when alpha drops below 0.05 with the camera at
        // rest.
        faded = c.a >= 0.05f || needToMove;
    }
    back->SetColor(c);
}

// Order matters here: the loadout is reset before the item goes in, the mannequin is dressed after
// that, and layers are set last so they reach the new objects. With showOrigin the mannequin wears
// the player's outfit without the item, though position, camera and animation still follow it.
void PreviewManager::ShowItem(ShopItem* tile, bool showOrigin) {
    GameItem* item = tile ? tile->GameItem.get() : nullptr;
    if (!item) return;
    const Items::PreviewVariables& v = item->PreviewVariables;
    MoveDummyTo(v.DummyPosition, v.PositionOffset);
    MoveCameraTo(v.CameraPosition, v.AdditionalCameraDistance, false);
    if (engine::GameObject* previous = currentPreviewObject.get()) engine::Destroy(previous);
    // Cleared right away, because clothes and accessories spawn no model and would leave the
    // destroyed one recorded as shown.
    currentPreviewObject = nullptr;
    ResetPreviewLoadout();
    if (!showOrigin) SetNewItem(item);
    DressDummy();
    // What was just placed is drawn by the room's camera only, on the room's layer.
    if (engine::GameObject* room = ShopObject.get()) {
        if (engine::GameObject* dummy = PreviewDummy.get()) SetLayerDeep(*dummy, room->layer());
        if (engine::GameObject* shown = currentPreviewObject.get()) SetLayerDeep(*shown, room->layer());
    }
    AnimateDummy(item);
}

void PreviewManager::AnimateDummy(GameItem* item) {
    if (!item) return;
    currentPreviewAnim = item->PreviewVariables.PreviewAnimation;
    if (PrevewAnimationController* controller = animController.get()) controller->SetPreviewAnimation(currentPreviewAnim);
}

// Clothes and accessories change only the loadout copy, weapons go to the hand anchor, and
// abilities do both of their parts: skins and a model on a stand. Other types need a preview
// model; without one an error is logged and nothing is added.
void PreviewManager::SetNewItem(GameItem* item) {
    if (!item) return;
    switch (item->Type) {
        case ItemsTypes::Weapon: SetNewWeapon(item); break;
        case ItemsTypes::Clothes: SetNewClothes(item); break;
        case ItemsTypes::Accessory: SetNewAccessory(item); break;
        case ItemsTypes::Ability: SetNewAbility(item); break;
        default:
            if (item->PreviewVariables.PreviewModel) ShowDefaultPreview(item);
            else engine::Debug::LogError("Невозможно отобразить предмет, т.к не задана превью модель!");
            break;
    }
}

void PreviewManager::SetNewWeapon(GameItem* item) {
    if (!item || item->Type != ItemsTypes::Weapon) {
        engine::Debug::LogWarning("Trying to preview unknown item as weapon.");
        return;
    }
    PreviewStuffHelper* helper = previewHelper.get();
    const engine::Template* model = item->PreviewVariables.PreviewModel;
    engine::Transform* hold = helper ? helper->PreviewWeaponPlaceholder.get() : nullptr;
    // Returns without a message; ShowItem has already cleared currentPreviewObject, so the hand is
    // simply empty.
    if (!model || !hold) return;
    engine::GameObject* copy = engine::Instantiate(*model, hold);
    PlaceUnder(copy, hold, {0, 0, 0});
    currentPreviewObject = copy;
}

void PreviewManager::SetNewClothes(GameItem* item) {
    if (!item || item->Type != ItemsTypes::Clothes) {
        engine::Debug::LogWarning("Trying to preview unknown item as skin.");
        return;
    }
    PreviewSkin(item);
}

void PreviewManager::SetNewAccessory(GameItem* item) {
    if (!item || item->Type != ItemsTypes::Accessory) {
        engine::Debug::LogWarning("Trying to preview unknown item as accessory.");
        return;
    }
    PreviewSkin(item);
}

// Two passes: first clear whatever overlaps, then write the new id. In a single pass, clearing an
// old skin found in a later slot could wipe the id just written to an earlier one. Example: hat 7
// fills Hat and Glass, and glasses 9 take Glass; the first pass zeroes both slots, the second sets
// Glass to 9 and Hat stays empty.
void PreviewManager::PreviewSkin(GameItem* item) {
    auto* skin = dynamic_cast<Items::GameItemSkin*>(item);
    if (!skin) return;
    Items::ItemsManager* items = Items::ItemsManager::Instance();
    // Whatever sits in one of the skin's slots leaves all its slots (a hat that also takes Glass
    // takes the previewed glasses off).
    for (SkinSlot slot : skin->OccupiedSlots) {
        auto it = PreviewLoadout.Skin.find(Loadout::KeyFromSkinSlot(slot));
        // 0 marks an empty slot.
        if (it == PreviewLoadout.Skin.end() || it->second == 0) continue;
        auto* other = items ? dynamic_cast<Items::GameItemSkin*>(items->GetItem(it->second)) : nullptr;
        // An id that no longer resolves to a skin has no slot list to follow, so only the slot it
        // was found in is emptied.
        if (other)
            for (SkinSlot otherSlot : other->OccupiedSlots) PreviewLoadout.Skin[Loadout::KeyFromSkinSlot(otherSlot)] = 0;
        else
            it->second = 0;
    }
    for (SkinSlot slot : skin->OccupiedSlots) PreviewLoadout.Skin[Loadout::KeyFromSkinSlot(slot)] = skin->ID;
}

void PreviewManager::SetNewAbility(GameItem* item) {
    auto* ability = dynamic_cast<Items::GameItemAbility*>(item);
    if (!ability) {
        engine::Debug::LogWarning("Trying to preview unknown item as ability.");
        return;
    }
    // Skins are put on in list order through the same slot clearing, so when two of them share a
    // slot the later one stays on.
    for (const auto& related : ability->RelatedSkins) {
        Items::GameItemSkin* skin = related.get();
        if (!skin) continue;
        if (skin->Type == ItemsTypes::Clothes) SetNewClothes(skin);
        else SetNewAccessory(skin);
    }
    ShowDefaultPreview(item);
}

void PreviewManager::ShowDefaultPreview(GameItem* item) {
    if (!item) return;
    const engine::Template* model = item->PreviewVariables.PreviewModel;
    if (!model) {
        engine::Debug::LogError("Невозможно отобразить предмет, т.к не задана превью модель!");
        return;
    }
    engine::Transform* stand = GetTransform(item->PreviewVariables.ItemPosition);
    if (!stand) return;
    engine::GameObject* copy = engine::Instantiate(*model, stand);
    // The same PositionOffset that ShowItem gave the mannequin, here relative to the item's stand.
    PlaceUnder(copy, stand, item->PreviewVariables.PositionOffset);
    currentPreviewObject = copy;
}

void PreviewManager::DressDummy() {
    PreviewStuffHelper* helper = previewHelper.get();
    if (!helper) return;
    // Both calls get the mannequin's helper and the preview copy, which keeps the player's body
    // and loadout out of it.
    StuffManager::UpdateAllAccesories(helper, &PreviewLoadout);
    StuffManager::UpdateClothes(helper, &PreviewLoadout);
}

}  // namespace Shop
}  // namespace Game
