#pragma once
// The economy's content: the player-values holder that the Menu and Game scenes carry.

namespace content {

// The player-values holder; the first one made lives for the whole run, later ones remove
// themselves.
void AddPlayerValues();

}  // namespace content
