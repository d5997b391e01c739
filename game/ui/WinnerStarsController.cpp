/*
 * Activates the stars whose index is below n; zero or less hides them all.
 */
#include "game/ui/WinnerStarsController.h"

namespace Game {

void WinnerStarsController::SetStarts(int n) {
    for (std::size_t i = 0; i < Stars.size(); ++i)
        if (engine::GameObject* star = Stars[i].get()) star->SetActive(static_cast<int>(i) < n);
}

}  // namespace Game
