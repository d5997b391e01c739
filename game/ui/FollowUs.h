#pragma once
// The main menu's follow-us line: it offers the social bonus until it has been taken.

#include "engine/scene/SceneAll.h"
#include "engine/ui/UIAll.h"

namespace Game {

class FollowUs : public engine::Behaviour {
public:
    static constexpr const char* BonusUsedKey = "SocialBonus";

    int bonus = 2000;
    engine::Ptr<engine::Text> bonusText;

    // The profile bool "SocialBonus" (false at first).
    static bool BonusUsed();

protected:
    void Start() override;
};

}  // namespace Game
