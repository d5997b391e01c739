#pragma once
// The shop screen's parts around its tabs and tiles: the item icons, the tiles' owned, equipped
// and sale marks, the info panel per kind with the blocked-item panel, the four slot dialogs
// (weapon, superpower with 3 active and 5 passive slots, outfit, gems), the balance, the way back
// ("Shop/BackButton", Escape), the look pad over the preview ("Shop/PreviewPad", writes
// "Horizontal") and, while the screen shows, a free cursor and the HUD's controls put away. The
// catalogue's items get their preview models and poses for the preview room ("ShopRoom").

namespace engine {
class GameObject;
}

namespace Game {
namespace Shop {
class ShopManager;
}
}  // namespace Game

namespace content {

// The preview models the catalogue's items name; once per run.
void RegisterShopScreenTemplates();

// Builds the screen's parts for the shop, whose screen, tabs and tiles stand already.
void BuildShopScreenParts(Game::Shop::ShopManager& shop, engine::GameObject& catalogue);

namespace ShopScreen {
// The slot dialogs, under "Shop/DialogPanelPlaceholder".
inline constexpr const char* WeaponDialog = "WeaponDialog";
inline constexpr const char* SuperpowerDialog = "SuperpowerDialog";
inline constexpr const char* SkinDialog = "SkinDialog";
inline constexpr const char* GemsDialog = "GemsDialog";
}  // namespace ShopScreen

}  // namespace content
