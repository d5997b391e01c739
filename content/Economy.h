#pragma once
// The economy's content: the player-values holder of the Menu and Game scenes, and in the Game
// scene the item catalogue with the shop and its screen, the level manager, the upgrade screen,
// the level-up effect on the player body; and the player's stat tables.
//
// The screen is one overlay canvas, "EconomyCanvas": the buttons "ShopButton" and
// "UpgradesButton" open the shop ("Shop") and the upgrade screen ("Upgrades"). The shop's tabs
// sit under "Shop/Categories", one per category header of the catalogue, its tiles under
// "Shop/Elements/<category>/Viewport/Content"; "Shop/BuyPanel/BuyButton" buys the selected tile.
// The upgrade screen has a tab per panel under "Upgrades/Tabs" and an element per stat under
// "Upgrades/Elements/<stat>".

#include <string_view>

#include "engine/base/Math.h"

namespace Game {
namespace Economy {
class StatsManager;
}
namespace Players {
class Player;
}
}  // namespace Game

namespace content {

// The player-values holder; the first one made lives for the whole run, later ones remove
// themselves.
void AddPlayerValues();

// The shop screen's tab, tile and container templates and the catalogue's item models.
void RegisterEconomyTemplates();

// The player's upgradeable stats: their tables, level 0 to 5.
void AddPlayerStatTables(Game::Economy::StatsManager& stats);

// The Game scene's economy around the player body (built before it).
void BuildEconomy(Game::Players::Player& player);

// After the HUD: the power items show the HUD's "Fly", "ShootRope" and "SuperKick" buttons, the
// hero's flight toggles the "Fly" buttons of both character control sets, and flight is on.
void ConnectPowerButtons();

namespace Economy {
inline constexpr std::string_view Canvas = "EconomyCanvas";
inline constexpr int CanvasSortingOrder = 10;  // over the HUD
inline constexpr std::string_view Controls = "UI/Canvas/Game/Controls";
inline constexpr std::string_view Catalogue = "ItemsCatalogue";
inline constexpr std::string_view Player = "Player";
// Template names.
inline constexpr std::string_view TabTemplate = "ShopTab";
inline constexpr std::string_view TileTemplate = "ShopTile";
inline constexpr std::string_view ContainerTemplate = "ShopContainer";
// The player level each stat level needs (stat level 0 -> 1 needs the first entry).
inline constexpr int LevelPerStatLevel[] = {1, 3, 5, 8, 12};
}  // namespace Economy

}  // namespace content
