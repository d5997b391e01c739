// The loadout: a new profile's stored record byte for byte (the 23 outfit keys in their order, no
// weapon keys), a stored one read back in its own order, and the key tables.

#include <string>

#include "engine/base/Log.h"
#include "game/progress/PlayerStoreProfile.h"
#include "tests/support/EconomyFixture.h"

namespace {

using Game::Items::SkinSlot;
using Game::PlayerStoreProfile;
using Game::Shop::Loadout;

class LoadoutTest : public economy_test::EconomyTest {};

constexpr const char* NewLoadoutText =
    R"({"Weapons":{},"Skin":{"HeadID":0,"FaceID":0,"BodyID":0,"ArmsID":0,"ForearmsID":0,"HandsID":0,"UpperLegsID":0,)"
    R"("LowerLegsID":0,"FootsID":0,"HatID":0,"GlassID":0,"MaskID":0,"LeftBraceletID":0,"RightBraceletID":0,)"
    R"("LeftHuckleID":0,"RightHuckleID":0,"LeftPalmID":0,"RightPalmID":0,"LeftToeID":0,"RightToeID":0,)"
    R"("ExternalBodyID":0,"ExternalForearmsID":0,"ExternalFootsID":0},"ActiveSuperpowers":[0,0,0],)"
    R"("PasiveSuperpowers":[0,0,0,0,0],"$type":"Game.Shop.Loadout"})";

TEST_F(LoadoutTest, ANewProfileStoresTheOutfitKeysInOrderAndNoWeapons) {
    engine::LogCapture log;
    PlayerStoreProfile::LoadLoadout();
    // A fresh profile has no loadout: said in the log, neither a warning nor a load error.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "Cant find saved loadout. Creating new one."));
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 0);
    EXPECT_FALSE(log.ContainsPrefix(engine::LogLevel::Log, "BaseProfile: Error loading value"));
    PlayerStoreProfile::SaveLoadout();
    EXPECT_EQ(Raw("Loadout"), NewLoadoutText);

    // Keys keep the order they were first added in, through a store and a read.
    Loadout& loadout = PlayerStoreProfile::CurrentLoadout();
    loadout.Weapons[Loadout::KeyFromWeaponSlot(5)] = 105;
    loadout.Weapons[Loadout::KeyFromWeaponSlot(10)] = 0;
    loadout.Weapons[Loadout::KeyFromWeaponSlot(2)] = 102;
    PlayerStoreProfile::SaveLoadout();
    PlayerStoreProfile::LoadLoadout();
    const std::string stored = Raw("Loadout");
    EXPECT_EQ(stored.substr(0, stored.find("\"Skin\"")), R"({"Weapons":{"WeaponSlot5":105,"WeaponSlot10":0,"WeaponSlot2":102},)");
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().AllValues().size(), 26u);
    EXPECT_EQ(PlayerStoreProfile::CurrentLoadout().AllValues().back(), 102) << "the outfit IDs, then the weapons";
}

TEST_F(LoadoutTest, AnUnreadableStoredLoadoutIsWarnedOfAndReplaced) {
    SetRaw("Loadout", "{not json");
    engine::LogCapture log;
    PlayerStoreProfile::LoadLoadout();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Log, "BaseProfile: Error loading value with key = v1_3_Loadout"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Cant find saved loadout. Creating new one."));
    PlayerStoreProfile::SaveLoadout();
    EXPECT_EQ(Raw("Loadout"), NewLoadoutText);
}

TEST_F(LoadoutTest, KeysAndSlotsMapBothWays) {
    const struct {
        SkinSlot slot;
        const char* key;
    } rows[] = {{SkinSlot::Thighs, "UpperLegsID"},       {SkinSlot::Shins, "LowerLegsID"},   {SkinSlot::Foots, "FootsID"},
                {SkinSlot::ExternalForearms, "ExternalForearmsID"}, {SkinSlot::Hat, "HatID"}, {SkinSlot::RightToe, "RightToeID"}};
    for (const auto& r : rows) {
        EXPECT_EQ(Loadout::KeyFromSkinSlot(r.slot), r.key);
        EXPECT_EQ(Loadout::SkinSlotFromKey(r.key), r.slot) << r.key;
    }
    // Every outfit key of a new loadout names a slot that names it back.
    for (const auto& [key, id] : Loadout::New().Skin) {
        const auto slot = Loadout::SkinSlotFromKey(key);
        ASSERT_TRUE(slot.has_value()) << key;
        EXPECT_EQ(Loadout::KeyFromSkinSlot(*slot), key);
    }
    EXPECT_FALSE(Loadout::SkinSlotFromKey("ThighsID").has_value());
    const struct {
        const char* key;
        int slot;
    } weapons[] = {{"WeaponSlot0", 0}, {"WeaponSlot12", 12}, {"WeaponSlot", -1}, {"WeaponSlotX", -1}, {"Weapon1", -1}};
    for (const auto& w : weapons) EXPECT_EQ(Loadout::WeaponSlotFromKey(w.key), w.slot) << w.key;
}

}  // namespace
