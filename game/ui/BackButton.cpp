/*
 * Each enabled back button polls for the back press, but the first one to see it in a frame
 * decides for all: it marks the frame as taken in state shared through the world, compares every
 * candidate and presses the winner, which need not be itself.
 */
#include "game/ui/BackButton.h"

#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/ui/KeyShortcut.h"

namespace Game {

namespace {

// The frame whose back press was taken, for the world's back buttons.
struct BackPress : engine::Subsystem {
    int takenFrame = -1;
};

bool PadBackDown() {
    for (int pad = 0; pad < engine::MaxPads; ++pad)
        if (engine::Input::IsPadConnected(pad) && (engine::Input::GetPadButtonDown(pad, engine::PadButton::B) ||
                                                   engine::Input::GetPadButtonDown(pad, engine::PadButton::Back)))
            return true;
    return false;
}

}  // namespace

engine::Button* BackButton::TheButton() {
    if (!button) button = GetComponent<engine::Button>();
    return button.get();
}

void BackButton::Update() {
    if (!BackButtonsActive) return;
    const bool escape = engine::Input::GetKeyDown(engine::KeyCode::Escape);
    const bool pad = !escape && PadBackDown();
    if (!escape && !pad) return;
    auto& press = engine::World::Current().Get<BackPress>();
    if (press.takenFrame == engine::Time::frameCount()) return;
    // Marked before the search, so the press counts as taken even when no button qualifies.
    press.takenFrame = engine::Time::frameCount();
    // The first back button to see the press chooses for all of them.
    BackButton* best = nullptr;
    engine::RaycastResult bestHit;
    for (BackButton* back : engine::FindObjectsOfType<BackButton>()) {
        engine::Button* b = back->isActiveAndEnabled() ? back->TheButton() : nullptr;
        // Escape wins when both come in one frame: pad is then false, and buttons without PadBack
        // stay candidates.
        if (!b || !b->IsInteractable() || (pad && !back->PadBack)) continue;
        engine::RaycastResult hit;
        if (!engine::KeyShortcut::Uncovered(*back->transform(), &hit)) continue;
        // Sorting rank decides first and depth only breaks ties: rank 2, depth 1 beats rank 1,
        // depth 9. On a full tie the button found first stays.
        const bool higher = !best || hit.sortingRank > bestHit.sortingRank ||
                            (hit.sortingRank == bestHit.sortingRank && hit.depth > bestHit.depth);
        if (higher) {
            best = back;
            bestHit = hit;
        }
    }
    if (best) best->TheButton()->Press();
}

}  // namespace Game
