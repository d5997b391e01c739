#include "game/ui/FollowUs.h"

#include "game/core/BaseProfile.h"

namespace Game {

bool FollowUs::BonusUsed() { return BaseProfile::ResolveValue<bool>(BonusUsedKey, false); }

void FollowUs::Start() {
    if (engine::Text* text = bonusText.get())
        text->SetText(BonusUsed() ? "follow us" : "follow us to get bonuses " + std::to_string(bonus));
}

}  // namespace Game
