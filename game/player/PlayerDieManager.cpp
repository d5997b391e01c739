#include "game/player/PlayerDieManager.h"

#include "game/core/BaseProfile.h"
#include "game/core/GameEvents.h"
#include "game/core/HudNotices.h"
#include "game/core/LoadSceneController.h"
#include "game/progress/PlayerInfoManager.h"
#include "game/entities/EntityManager.h"
#include "game/factions/FactionsManager.h"
#include "game/player/DontGoThroughThings.h"
#include "game/player/Player.h"
#include "game/player/PlayerInteractionsManager.h"
#include "game/player/PlayerManager.h"

namespace Game {
namespace Players {

namespace {

// Enemies within this many metres of the body go back to their pools behind the black screen.
constexpr float CleanUpRadius = 160;

// The message is typed one character at a time: a character is a whole UTF-8 sequence, so the
// Chinese texts never show half a character.
std::size_t CharacterLength(const std::string& text, std::size_t at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t n = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    if (at + n > text.size()) n = text.size() - at;
    return n;
}

// A missing image fades in step all the same, so the sequence keeps its frames.
float Alpha(const engine::Image* image) { return image ? image->color().a : 0.0f; }

void SetBlack(engine::Image* image, float alpha) {
    if (image) image->SetColor(engine::Color(0, 0, 0, alpha));
}

void SetActive(const engine::Ptr<engine::GameObject>& object, bool on) {
    if (engine::GameObject* go = object.get()) go->SetActive(on);
}

}  // namespace

DethType PlayerDieManager::DeathCause(const Damage::HitEntity& body, bool inCar) {
    using Damage::DamageType;
    switch (body.LastDamageType) {
        case DamageType::Water: return DethType::Drowing;
        case DamageType::Explosion: return DethType::Explosion;
        case DamageType::Bullet:
        case DamageType::Energy: return DethType::Shooting;
        // A landing hurts the body by its own hand; any other hard contact is a crash.
        case DamageType::Collision:
            return !inCar && body.LastHitOwner.get() == &body ? DethType::Falling : DethType::CarAccident;
        default: return inCar ? DethType::CarAccident : DethType::None;
    }
}

Players::Player* PlayerDieManager::player() const { return Player::Current(); }

const engine::Template* PlayerDieManager::GetSpecificRagdoll(Damage::DamageType lastDamageType) const {
    for (const auto& changer : RagdolChangers)
        if (changer.LastHitDamageType == lastDamageType) return changer.ChangedRagdoll;
    return nullptr;
}

void PlayerDieManager::ResetPanel() {
    SetBlack(Links.BlackScreen.get(), 0);
    if (auto* text = Links.DeadMessageText.get()) text->SetText("");
}

void PlayerDieManager::OnPlayerDie() {
    if (deadEventTriggered) return;
    deadEventTriggered = true;
    ResetPanel();
    PlayerDiedEvent(engine::Time::time());
    // Once per death, as the sequence starts: the death counts of the missions and achievements.
    if (Players::Player* body = player()) GameEvents::Sink().PlayerDeadEvent(DeathCause(*body, dieInCar));
    if (auto* hub = PlayerInteractionsManager::Instance()) {
        SetActive(hub->GetInVehicleButton, false);
        SetActive(hub->GetOutVehicleButton, false);
        SetActive(hub->GetInMetroButton, false);
    }
    if (auto* factions = Factions::FactionsManager::Find()) {
        factions->ChangePlayerRelations(Factions::Faction::Police, Factions::Relations::Neutral);
        factions->ChangeFriendlyFactionsRelation(Factions::Faction::Police, Factions::Relations::Neutral);
    }
    StartCoroutine(DeathSequence());
}

engine::Coroutine PlayerDieManager::DeathSequence() {
    GameEvents::Sink().PlayerDeathSequenceEvent();
    co_await engine::NextFrame{};
    if (Links.MenuManager) HudNotices::Get().PanelOpenRequested.Invoke(Links.MenuManager, Links.DeadPanel.get());
    // One alpha step at the end of each frame, in single precision as the colour holds it: the
    // fade is counted in frames and goes on while the game is paused.
    for (float alpha = Alpha(Links.BlackScreen.get()); alpha < BlackScreenLevel;) {
        co_await engine::WaitForEndOfFrame{};
        alpha += FadeSpeed;
        SetBlack(Links.BlackScreen.get(), alpha);
    }
    if (Players::Player* body = player())
        Entities::EntityManager::Instance().ReturnToPoolAllEnemiesAroundPoint(body->transform()->position(), CleanUpRadius);
    RessurectPlayer();
    for (std::size_t at = 0; at < DeadMessage.size();) {
        const std::size_t n = CharacterLength(DeadMessage, at);
        if (auto* text = Links.DeadMessageText.get()) text->SetText(text->text() + DeadMessage.substr(at, n));
        at += n;
        co_await engine::WaitForSeconds(TextTypingDelay);
    }
    co_await engine::WaitForSeconds(WaitingTime);
    for (float alpha = Alpha(Links.BlackScreen2.get()); alpha < 1;) {
        co_await engine::WaitForEndOfFrame{};
        alpha += 2 * FadeSpeed;
        SetBlack(Links.BlackScreen2.get(), alpha);
    }
    deadEventTriggered = false;
    BaseProfile::ClearBaseProfileWithoutSystemSettings();
    if (auto* loader = LoadSceneController.get()) loader->Load();
}

engine::GameObject* PlayerDieManager::NearestRessurectPoint(const engine::Vector3& position) const {
    engine::GameObject* nearest = nullptr;
    float best = 0;
    for (const auto& p : RessurectPoints) {
        engine::GameObject* point = p.get();
        if (!point) continue;
        const float d = engine::Vec3::Distance(point->transform()->position(), position);
        if (!nearest || d < best) {
            nearest = point;
            best = d;
        }
    }
    return nearest;
}

void PlayerDieManager::RessurectPlayer() {
    Players::Player* body = player();
    if (!body) return;
    body->Resurrect();
    if (LostWeaponAfterDead) body->LostCurrentWeapon();
    if (engine::GameObject* point = NearestRessurectPoint(body->transform()->position())) {
        const engine::Vector3 at = point->transform()->position();
        if (auto* guard = body->GetComponent<DontGoThroughThings>()) guard->SetPrevPostion(at);
        body->transform()->SetPositionAndRotation(at, point->transform()->rotation());
    }
    // The money written back through its setter stores it and tells its displays.
    if (!body->IsTransformer && Economy::PlayerInfoManager::Exists())
        Economy::PlayerInfoManager::SetMoney(Economy::PlayerInfoManager::Money());
    PlayerResurrectEvent(engine::Time::time());
}

}  // namespace Players
}  // namespace Game
