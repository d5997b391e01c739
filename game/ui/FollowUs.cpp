#include "game/ui/FollowUs.h"

#include "game/core/BaseProfile.h"
#include "game/core/LocalizationManager.h"

namespace Game {

bool FollowUs::BonusUsed() { return BaseProfile::ResolveValue<bool>(BonusUsedKey, false); }

void FollowUs::Start() {
    const std::string line = BonusUsed() ? "follow us" : "follow us to get bonuses " + std::to_string(bonus);
    engine::Text* text = bonusText.get();
    if (!text) return;
    text->SetText(line);
    // A localised line follows the language from this text on.
    if (auto* localized = text->GetComponent<LocalizationText>()) localized->key = line;
}

}  // namespace Game
