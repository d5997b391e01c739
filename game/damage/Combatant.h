#pragma once
// A hit entity that fights with a weapon holder, as its weapons and its vehicle see it. The
// humanoid body (`Humanoid::Human`, with the player's `Players::Player` above it) and the NPC's
// status (`Enemy::BaseStatusNPC`) derive it; the weapons (game/weapons) call it through the
// weapon holder's owner, and the driving controllers (game/vehicles) through the current player
// body. A player body answers with its stats, its stamina and the scene's own body; any other
// combatant keeps the neutral answers below (no player, stats of 1, no stamina), which are what a
// weapon in an NPC's hands goes by. Nothing here needs the player's or the NPCs' own headers.

#include "game/core/StatsList.h"
#include "game/damage/HitEntity.h"

namespace Game {
namespace Weapons {
class Weapon;
class WeaponController;
}  // namespace Weapons

namespace Damage {

class Combatant : public HitEntity {
public:
    // A player body, the scene's own or a swapped-in copy: its weapons take its stats, spend its
    // stamina, share the ammunition reserves and raise the player's alarms.
    virtual bool IsPlayerBody() const { return false; }
    // The body the scene started with (not a swapped-in copy): only its guns store ammunition.
    virtual bool IsScenePlayerBody() const { return false; }
    // The stat's value for this body; 1 (no change) for a body without stats.
    virtual float CombatStat(StatsList) const { return 1; }
    // The stamina energy weapons and driving spend; none for a body without one.
    virtual Stats::CharacterStat* Stamina() { return nullptr; }
    // The body's weapon holder (the player's display and slots go through it); none by default.
    virtual Weapons::WeaponController* WeaponHolder() { return nullptr; }
    // The weapon in the body's hands; none by default.
    virtual Weapons::Weapon* HeldWeapon() const { return nullptr; }

    // `entity` as a combatant when it is a player body, else null.
    static Combatant* PlayerBodyOf(HitEntity* entity) {
        auto* combatant = dynamic_cast<Combatant*>(entity);
        return combatant && combatant->IsPlayerBody() ? combatant : nullptr;
    }
    // The installed player body (PlayerBody::Current); every installed body is a player body,
    // hence a combatant. Null without one.
    static Combatant* CurrentPlayer() { return static_cast<Combatant*>(PlayerBody::Current()); }
};

}  // namespace Damage
}  // namespace Game
