#include "game/player/Player.h"

namespace Game {
namespace Players {

void Player::UpdateStats() {
    const float health = stats.GetPlayerStat(StatsList::Health);
    Health.Setup(health, health);
    Health.RegenPerSecond = stats.GetPlayerStat(StatsList::HealthRegeneration);
    StaminaPerFlySprint = stats.GetPlayerStat(StatsList::SuperFlySprintStaminaCost);
    Defence.SetValue(Damage::DamageType::Bullet, stats.GetPlayerStat(StatsList::BulletsDefence));
    Defence.SetValue(Damage::DamageType::Energy, stats.GetPlayerStat(StatsList::EnergyDefence));
    Defence.SetValue(Damage::DamageType::Explosion, stats.GetPlayerStat(StatsList::ExplosionsDefence));
    stats.UpdateStats();
}

}  // namespace Players
}  // namespace Game
