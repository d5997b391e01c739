// An enumeration's one table: member names, text form and stored form, and the check that finds
// stored forms nobody registered.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/EnumTable.h"
#include "engine/platform/Json.h"

namespace tabled {

// Reverse has a negative value and 7 belongs to no member, so the tests can use 7 as a number
// without a name.
enum class Gear { Reverse = -1, Neutral = 0, First = 1, Second = 2 };
// The unnamed parameter only selects the overload by its type. The function stands in the
// namespace of Gear, where argument-dependent lookup finds it.
constexpr auto EnumTableOf(Gear) {
    return engine::MakeEnumTable<Gear>("Tabled.Gear", {
        {"Reverse", Gear::Reverse},
        {"Neutral", Gear::Neutral},
        {"First", Gear::First},
        {"Second", Gear::Second},
    });
}

struct Car {
    enum class Light { Off = 0, Low = 1, High = 2 };
};
// Light is nested in Car, yet argument-dependent lookup still searches this namespace, because it
// is the innermost one around the class.
constexpr auto EnumTableOf(Car::Light) {
    return engine::MakeEnumTable<Car::Light>("Tabled.Car+Light", {
        {"Off", Car::Light::Off},
        {"Low", Car::Light::Low},
        {"High", Car::Light::High},
    });
}

// Stored by this program but registered by nobody.
enum class Forgotten { A = 0 };
constexpr auto EnumTableOf(Forgotten) {
    return engine::MakeEnumTable<Forgotten>("Tabled.Forgotten", {{"A", Forgotten::A}});
}

}  // namespace tabled

namespace {

using tabled::Car;
using tabled::Gear;

// Fetches the list anew on each call, so the same question can be asked before and after a
// registration.
bool Unregistered(const std::string& name) {
    const std::vector<std::string> list = engine::UnregisteredJsonTypes();
    return std::find(list.begin(), list.end(), name) != list.end();
}

TEST(EnumTableTest, NamesTheMembersInDeclarationOrder) {
    EXPECT_EQ(engine::EnumNames<Gear>(), (std::vector<std::string>{"Reverse", "Neutral", "First", "Second"}));
    EXPECT_EQ(engine::EnumNames<Car::Light>(), (std::vector<std::string>{"Off", "Low", "High"}));
}

TEST(EnumTableTest, TheTextIsTheMemberNameAndEmptyForAValueWithoutOne) {
    EXPECT_EQ(engine::ToString(Gear::Reverse), "Reverse");
    EXPECT_EQ(engine::ToString(Gear::Second), "Second");
    EXPECT_EQ(engine::ToString(Car::Light::High), "High");
    EXPECT_EQ(engine::ToString(static_cast<Gear>(7)), "");
    // Being a static_assert, this also proves that the table and its lookup work at compile time.
    static_assert(engine::enumTable<Gear>.NameOf(Gear::First) == "First");
}

TEST(EnumTableTest, TheStoredFormNeedsTheRegistrationAndThenUsesTheMemberNames) {
    // The unregistered half has to run first, since RegisterEnum takes the name off the list. The
    // list and the error text use the C++ name, while the stored form uses the table's
    // "Tabled.Car+Light".
    EXPECT_TRUE(Unregistered("tabled::Car::Light"));
    try {
        engine::Serialize(Car::Light::Low);
        // Reached only when Serialize returns without throwing.
        ADD_FAILURE() << "an unregistered enumeration was written";
    } catch (const engine::JsonError& e) {
        EXPECT_STREQ(e.what(), "Type tabled::Car::Light is not registered for JSON");
    }

    engine::RegisterEnum<Car::Light>();
    engine::RegisterEnum<Car::Light>();  // again: nothing changes
    EXPECT_FALSE(Unregistered("tabled::Car::Light"));
    EXPECT_EQ(engine::Serialize(Car::Light::Low), R"({"$content":"Low","$type":"Tabled.Car+Light"})");
    EXPECT_EQ(engine::Deserialize<Car::Light>(R"({"$content":"High","$type":"Tabled.Car+Light"})"), Car::Light::High);
    // Reading ignores the case of this member name: "high" gives High.
    EXPECT_EQ(engine::Deserialize<Car::Light>(R"({"$content":"high","$type":"Tabled.Car+Light"})"), Car::Light::High);

    engine::RegisterEnum<Gear>();
    // A list is tagged once for the whole array, with the element's stored name followed by "[]".
    EXPECT_EQ(engine::Serialize(std::vector<Gear>{Gear::Reverse, Gear::First}),
              R"({"$content":["Reverse","First"],"$type":"Tabled.Gear[]"})");
    // A value without a member is written as its number.
    EXPECT_EQ(engine::Serialize(static_cast<Gear>(7)), R"({"$content":7,"$type":"Tabled.Gear"})");
}

TEST(EnumTableTest, AFormUsedButNeverRegisteredIsListed) {
    EXPECT_THROW(engine::Serialize(tabled::Forgotten::A), engine::JsonError);
    EXPECT_TRUE(Unregistered("tabled::Forgotten"));
}

}  // namespace
