/*
 * Swaps the player's body and keeps everything that points at it in step. A swap first takes the
 * player out of any vehicle and car form, then hides or destroys the old body, fills the
 * current-body fields from the new helper, replaces the ragdoll, and only then hands over the
 * managers, HUD and camera. SetDefualtPlayer fills both the current and the default fields, and
 * the default ones are what ResetPlayer restores. Assigning Player also installs the body in
 * PlayerBody, and OnDestroy passes that answer on.
 */
#include "game/player/PlayerManager.h"

#include "engine/base/Log.h"
#include "game/core/GameEvents.h"
#include "game/core/PlayerBody.h"
#include "game/core/PoolManager.h"
#include "game/progress/StuffHelper.h"
#include "game/player/AnimationController.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerSetuper.h"
#include "game/player/Transformer.h"
#include "game/vehicles/DriverStatus.h"
#include "game/weapons/Weapon.h"

namespace Game {
namespace Players {

namespace {

// The top-most pooled copies below `root` (not `root` itself), in hierarchy order.
void CollectPooled(engine::Transform* t, const PoolManager& pools, std::vector<engine::Ptr<engine::GameObject>>& out) {
    // If pooled copy A holds pooled copy B, only A is listed, because the search does not go below
    // a match.
    for (int i = 0; i < t->childCount(); ++i) {
        engine::Transform* child = t->GetChild(i);
        if (pools.IsInUse(child->gameObject()))
            out.emplace_back(child->gameObject());
        else
            CollectPooled(child, pools, out);
    }
}

void Hide(const engine::Ptr<engine::GameObject>& object) {
    if (engine::GameObject* go = object.get()) go->SetActive(false);
}

void RefreshQwestArrow() { GameEvents::Sink().PlayerCarrierChangedEvent(); }

// A car-form transformer stands up as the robot; a player in a vehicle leaves it at once.
void LeaveVehicleAndCarForm(Players::Player* body) {
    if (body)
        if (auto* transformer = body->GetComponentInChildren<Transformer>(true);
            transformer && transformer->currentForm == TransformerForm::Car)
            transformer->ResetToRobotForm();
    // Callers read the body's position after this, so the new body appears where the exit left the
    // old one.
    if (auto* hub = PlayerInteractionsManager::Instance(); hub && hub->inVehicle) hub->InstantExitVehicle(false);
}

// The shot effects may hang on the body that goes.
void ResetShotEffects() {}

}  // namespace

// Parts already named are kept and parts that stay empty are skipped. A repeat call, as on each
// return to the scene body, runs the initializations again.
void PlayerInitializer::Initialaize() {
    if (!PlayerAm) PlayerAm = GetComponent<Players::AnimationController>();
    if (!PlayerWc) PlayerWc = GetComponent<Weapons::WeaponController>();
    if (!PlayerStatus) PlayerStatus = GetComponent<Players::Player>();
    if (!WaterSensor) WaterSensor = GetComponentInChildren<Sensors::SurfaceSensor>(true);
    if (auto* locomotion = PlayerAm.get()) locomotion->Initialization();
    if (auto* holder = PlayerWc.get()) holder->Initialization();
    if (auto* body = PlayerStatus.get()) body->Initialization(true);
    if (auto* sensor = WaterSensor.get()) sensor->Init();
}

PlayerManager::CurrentBody& PlayerManager::CurrentBody::operator=(Players::Player* next) {
    body = next;
    // The manager the player side answers for: the registered one, or the first found while none
    // is registered.
    const PlayerManager* registered = instance.Registered();
    // While another manager is registered, the assignment changes only this handle and leaves the
    // world's answer alone.
    if (!registered || registered == owner) PlayerBody::Install(next);
    return *this;
}

void PlayerManager::Awake() {
    // Registered before the search, so the Player assignment inside SetDefualtPlayer is checked
    // against the new registration.
    instance.Register(this);
    SetDefualtPlayer();
}

void PlayerManager::OnDestroy() {
    const PlayerManager* registered = instance.Registered();
    if (registered && registered != this) return;  // another one answers
    instance.Unregister(this);
    // The answer passes to the manager found in its place (this one is still in the scene while
    // its hook runs), else there is none.
    for (PlayerManager* next : engine::FindObjectsOfType<PlayerManager>())
        if (next != this) {
            // Installed directly because the next manager already holds its body and no assignment
            // would trigger it. If it holds none, null is installed.
            PlayerBody::Install(next->Player.get());
            return;
        }
    PlayerBody::Clear();
}

PlayerSetuperHelper* PlayerManager::GetDefaultHelper() {
    // A missing helper runs the whole default setup again. The result is still null when there is
    // no body or the body has no helper.
    if (!defaultHelper) SetDefualtPlayer();
    return defaultHelper.get();
}

void PlayerManager::SetDefualtPlayer() {
    auto* body = engine::FindObjectOfType<Players::Player>();
    // Without a body in the scene every field keeps its value.
    if (!body) return;
    Player = body;
    DefaulPlayer = body;
    DefaulAnimationController = AnimationController = body->GetComponent<Players::AnimationController>();
    DefaultWeaponController = WeaponController = body->GetComponent<Weapons::WeaponController>();
    DefaultStuffHelper = CurrentStuffHelper = body->GetComponent<Shop::StuffHelper>();
    defaultPlayerInstance = currPlayerInstance = body->gameObject();
    // A ragdoll already held is kept, so a repeated setup makes no second copy.
    if (!playerRagdollInstance && body->Ragdoll) {
        engine::GameObject* ragdoll = engine::Instantiate(*body->Ragdoll);
        ragdoll->SetActive(false);
        defaultRagdollInstance = playerRagdollInstance = ragdoll;
        DefaultRagdollStuffHelper = ragdoll->GetComponent<Shop::StuffHelper>();
        // The ragdoll's outfit gets the body's default clothes, so both start from the same set.
        if (auto* outfit = DefaultRagdollStuffHelper.get(); outfit && DefaultStuffHelper)
            outfit->DefaultClotheses = DefaultStuffHelper->DefaultClotheses;
    }
    defaultHelper = body->GetComponent<PlayerSetuperHelper>();
    // The initializer named by the helper wins over one found on the body. Without a helper no
    // initializer is run here.
    if (auto* helper = defaultHelper.get())
        if (auto* initializer = helper->Initializer.get() ? helper->Initializer.get() : body->GetComponent<PlayerInitializer>())
            initializer->Initialaize();
    // Remembered because ResetCamera overwrites the start mode for swapped-in bodies and needs
    // this one to restore it.
    if (auto* cameras = CameraManager::Registered()) defaulCameraMode = cameras->ActivateModeOnStart;
}

engine::GameObject* PlayerManager::PlayerRagdoll() {
    if (!playerRagdollInstance)
        if (Players::Player* body = Player.get(); body && body->Ragdoll) {
            engine::GameObject* ragdoll = engine::Instantiate(*body->Ragdoll);
            ragdoll->SetActive(false);
            playerRagdollInstance = ragdoll;
        }
    return playerRagdollInstance.get();
}

Damage::HitEntity* PlayerManager::PlayerAsTarget() const {
    // In a vehicle the seat's driver is returned as it is, even when null. If the hub has no
    // chosen vehicle, the search goes on as for a player on foot.
    if (auto* hub = PlayerInteractionsManager::Instance(); hub && hub->inVehicle)
        if (Vehicles::DrivableVehicle* vehicle = hub->LastDrivableVehicle.get()) return vehicle->CurrentDriver.get();
    Players::Player* body = Player.get();
    if (!body) return nullptr;
    // A ragdoll without a hit entity does not end the search; the body itself is then the target.
    if (engine::GameObject* ragdoll = body->GetCurrentRagdoll())
        if (auto* entity = ragdoll->GetComponentInChildren<Damage::HitEntity>()) return entity;
    return body;
}

bool PlayerManager::IsGettingInOrOut() const {
    auto* locomotion = AnimationController.get();
    return locomotion && locomotion->IsGettingInOrOut();
}

void PlayerManager::DestroySwappedBody(engine::GameObject* body) {
    if (!body) return;
    if (auto* pools = PoolManager::Registered()) {
        // The list is complete before the first return, so the walk is not disturbed if returning
        // a copy takes it out of this hierarchy.
        std::vector<engine::Ptr<engine::GameObject>> pooled;
        CollectPooled(body->transform(), *pools, pooled);
        for (auto& copy : pooled)
            if (engine::GameObject* go = copy.get()) pools->ReturnToPool(go);
    }
    // Destroyed last, after its pooled parts were handed back. Without a pool manager they go down
    // with the body.
    engine::Destroy(body);
}

void PlayerManager::DropCurrentRagdoll() {
    engine::GameObject* ragdoll = playerRagdollInstance.get();
    if (!ragdoll) return;
    // The scene body's ragdoll must survive, since ResetPlayer takes it back from
    // defaultRagdollInstance. The current reference is cleared in both cases.
    if (ragdoll == defaultRagdollInstance.get())
        ragdoll->SetActive(false);
    else
        DestroySwappedBody(ragdoll);
    playerRagdollInstance.reset();
}

void PlayerManager::ResetCamera(const PlayerSetuperHelper& helper, bool sceneBody) {
    auto* cameras = CameraManager::Registered();
    if (!cameras) return;
    if (sceneBody) {
        cameras->ActivateModeOnStart = defaulCameraMode;
    } else {
        // The start mode is replaced only when its type differs and the manager has a mode of the
        // wanted type; otherwise the present one stays.
        CameraMode* start = cameras->ActivateModeOnStart.get();
        if (!start || start->Type() != helper.CameraModeType)
            if (CameraMode* wanted = cameras->GetCameraModeByType(helper.CameraModeType)) cameras->ActivateModeOnStart = wanted;
    }
    cameras->ResetCameraMode();
}

void PlayerManager::SwitchPlayer(const engine::Template* playerTemplate) {
    // The template must say what its parts are; a wrong one changes nothing.
    const engine::GameObject* prototype = playerTemplate ? playerTemplate->Prototype() : nullptr;
    // The check reads the prototype, before anything is instantiated, hidden or destroyed, so a
    // refusal leaves the current body in use.
    const auto* named = prototype ? prototype->GetComponent<PlayerSetuperHelper>() : nullptr;
    if (!named || !named->PlayerScript || !named->WeaponController || !named->AnimationController || !named->Initializer) {
        engine::Debug::LogError("Player template '{0}' has no PlayerSetuperHelper naming its parts",
                                playerTemplate ? playerTemplate->name() : std::string("none"));
        return;
    }
    Players::Player* current = Player.get();
    engine::GameObject* currentObject = currPlayerInstance.get();
    if (!currentObject) return;
    LeaveVehicleAndCarForm(current);
    const engine::Vector3 position = currentObject->transform()->position();
    const engine::Quaternion rotation = currentObject->transform()->rotation();
    // The scene body is only hidden because ResetPlayer needs it again; a copy is of no further
    // use.
    if (currentObject == defaultPlayerInstance.get()) {
        currentObject->SetActive(false);
    } else {
        ResetShotEffects();
        DestroySwappedBody(currentObject);
    }

    engine::GameObject* body = engine::Instantiate(*playerTemplate, position, rotation);
    auto* helper = body->GetComponent<PlayerSetuperHelper>();
    currPlayerInstance = body;
    CurrentStuffHelper = body->GetComponent<Shop::StuffHelper>();
    Player = helper->PlayerScript;
    WeaponController = helper->WeaponController;
    AnimationController = helper->AnimationController;

    // The old ragdoll goes before the field is refilled, otherwise the reference to it would be
    // lost. A new body without a Ragdoll template leaves the field empty.
    DropCurrentRagdoll();
    if (Players::Player* player = Player.get(); player && player->Ragdoll) {
        engine::GameObject* ragdoll = engine::Instantiate(*player->Ragdoll);
        ragdoll->SetActive(false);
        playerRagdollInstance = ragdoll;
    }

    // The HUD references are copied before Initialaize, so the parts are initialized with their
    // texts, buttons and displays already set.
    PlayerSetuper::SetUpManagers(helper);
    PlayerSetuper::SetUpUI(helper, GetDefaultHelper());
    if (auto* initializer = helper->Initializer.get()) initializer->Initialaize();
    ResetCamera(*helper, false);
    RefreshQwestArrow();
}

void PlayerManager::ResetPlayer() {
    engine::GameObject* currentObject = currPlayerInstance.get();
    engine::GameObject* sceneBody = defaultPlayerInstance.get();
    // A missing current object is no reason to stop: the scene body then comes back where it was
    // hidden.
    if (!sceneBody || currentObject == sceneBody) return;
    LeaveVehicleAndCarForm(Player.get());
    if (currentObject) {
        // The facing is rebuilt from the forward vector alone, so any roll of the replaced body is
        // dropped.
        const engine::Vector3 forward = currentObject->transform()->forward();
        sceneBody->transform()->SetPositionAndRotation(currentObject->transform()->position(),
                                                       engine::Quat::LookRotation(forward));
    }
    ResetShotEffects();
    DestroySwappedBody(currentObject);
    currPlayerInstance = sceneBody;
    sceneBody->SetActive(true);
    PlayerSetuperHelper* helper = defaultHelper.get();
    if (helper) {
        Player = helper->PlayerScript;
        WeaponController = helper->WeaponController;
        AnimationController = helper->AnimationController;
    }
    CurrentStuffHelper = DefaultStuffHelper;
    // Destroys the copy's ragdoll and clears the field before the scene body's own ragdoll is put
    // back, hidden.
    DropCurrentRagdoll();
    playerRagdollInstance = defaultRagdollInstance;
    Hide(defaultRagdollInstance);
    if (!helper) return;
    PlayerSetuper::SetUpManagers(helper);
    PlayerSetuper::SetUpUI(helper, helper);
    if (auto* initializer = helper->Initializer.get()) initializer->Initialaize();
    ResetCamera(*helper, true);
    RefreshQwestArrow();
}

}  // namespace Players
}  // namespace Game
