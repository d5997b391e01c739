#pragma once
// The Game scene's HUD widgets as content builds them, on "UI/Canvas/Game":
// - "HpBar" and "StaminaBar" with "HpText" and "StaminaText": the hero's health and stamina
//   displays (a bar and a text each, blinking on changes through the "HudBlink" controller on
//   unscaled time); a swapped-in body takes them over;
// - "PlayerValues": money, gems, level and VIP icon, upgrade points, experience bar and text;
// - "LevelUped": a badge beside the upgrades button while upgrade points wait to be spent;
// - "Danger": the warning banner (its "Panel" pulses while it shows);
// - the weapon choice panel's slot buttons ("Slot1".."SlotN", one per weapon slot), with the
//   shop's lock sprite over a locked slot;
// - the on-foot weapon display and its button hidden while the hero sits in a vehicle.
// NPC bodies carry a "HealthBar" over their heads (AddWorldHealthBar).

namespace engine {
class GameObject;
}
namespace Game {
namespace Players {
class Player;
}
namespace Damage {
class HitEntity;
}
}  // namespace Game

namespace content {

namespace HudWidgets {
inline constexpr const char* BlinkController = "HudBlink";
inline constexpr const char* BlinkClip = "HudBlinkFlash";
inline constexpr float WorldBarHeight = 2.15f;  // above an NPC's feet
}  // namespace HudWidgets

// The blink's clip and controller.
void RegisterHudWidgets();

// After BuildGameHud, the weapon panel, the economy and the weapon display.
void BuildHudWidgets(Game::Players::Player& player);

// The floating health bar over a body (hidden at full health and at 0).
void AddWorldHealthBar(engine::GameObject& root, Game::Damage::HitEntity& body);

}  // namespace content
