// The game's one registration path: after Game::RegisterAll every type the game stores has its
// stored form, under the names the stored texts carry.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Json.h"
#include "game/Registration.h"
#include "game/core/Constants.h"
#include "game/core/QwestProfileList.h"
#include "game/core/StatsList.h"
#include "game/core/SystemSettingsList.h"
#include "game/core/WeaponNameList.h"

namespace {

// Looks for gaps after the registration instead of listing what should be there, so a newly stored
// type that was forgotten makes it fail without any change to the test.
TEST(RegistrationTest, EveryGameTypeThisProgramStoresIsRegistered) {
    Game::RegisterAll();
    Game::RegisterAll();  // a second call changes nothing
    std::vector<std::string> missing;
    // Keeps only names that start with "Game::"; types from other namespaces are not this test's
    // concern.
    for (const std::string& name : engine::UnregisteredJsonTypes())
        if (name.rfind("Game::", 0) == 0) missing.push_back(name);
    // Comparing with an empty list, and not just its size, makes a failure print the names that
    // are missing.
    EXPECT_EQ(missing, std::vector<std::string>{});
}

TEST(RegistrationTest, TheGameEnumerationsStoreTheirMemberNamesUnderTheirFullTypeNames) {
    Game::RegisterAll();
    using Game::Constants;
    struct Case {
        std::string stored;
        const char* expected;
    };
    // The stored type name joins namespaces with dots, but an enum nested in a class with a plus:
    // Game::Constants::Scenes becomes Game.Constants+Scenes. The registration above has to come
    // first, as these texts are built right here.
    const Case cases[] = {
        {engine::Serialize(Game::StatsList::none), R"({"$content":"none","$type":"Game.StatsList"})"},
        {engine::Serialize(Game::StatsList::ExplosionsDefence), R"({"$content":"ExplosionsDefence","$type":"Game.StatsList"})"},
        {engine::Serialize(Game::Weapons::WeaponNameList::SuperKick),
         R"({"$content":"SuperKick","$type":"Game.Weapons.WeaponNameList"})"},
        {engine::Serialize(Game::Weapons::WeaponNameList::PlasmaBlades),
         R"({"$content":"PlasmaBlades","$type":"Game.Weapons.WeaponNameList"})"},
        {engine::Serialize(Game::GlobalComponent::Qwest::QwestProfileList::QwestArrow),
         R"({"$content":"QwestArrow","$type":"Game.GlobalComponent.Qwest.QwestProfileList"})"},
        {engine::Serialize(Game::SystemSettingsList::PerformanceDetected),
         R"({"$content":"PerformanceDetected","$type":"Game.SystemSettingsList"})"},
        {engine::Serialize(Constants::Scenes::PerformanceDetecting),
         R"({"$content":"PerformanceDetecting","$type":"Game.Constants+Scenes"})"},
        {engine::Serialize(Constants::MenuState::Levels), R"({"$content":"Levels","$type":"Game.Constants+MenuState"})"},
    };
    // The whole text must match, including the order of the two fields. A renamed member or type
    // shows up here before it meets stored texts that carry the old name.
    for (const Case& c : cases) EXPECT_EQ(c.stored, c.expected);
}

TEST(RegistrationTest, TheGameEnumerationsNameTheirMembers) {
    // Compares complete lists, so a member that is added, removed or moved fails as well as one
    // that is renamed.
    EXPECT_EQ(engine::EnumNames<Game::GlobalComponent::Qwest::QwestProfileList>(),
              (std::vector<std::string>{"QwestStatus", "QwestArrow"}));
    EXPECT_EQ(engine::EnumNames<Game::SystemSettingsList>(),
              (std::vector<std::string>{"QualityLevel", "FarClipPlane", "SoundVolume", "MusicVolume", "PerformanceDetected"}));
    EXPECT_EQ(engine::EnumNames<Game::StatsList>().size(), 22u);
    // For the longer enumeration only the two ends are fixed; members between them may change
    // without failing here.
    EXPECT_EQ(engine::EnumNames<Game::Weapons::WeaponNameList>().front(), "SuperKick");
    EXPECT_EQ(engine::EnumNames<Game::Weapons::WeaponNameList>().back(), "PlasmaBlades");
    EXPECT_EQ(engine::ToString(Game::Constants::Scenes::Game), "Game");
    EXPECT_EQ(engine::ToString(Game::SystemSettingsList::MusicVolume), "MusicVolume");
}

}  // namespace
