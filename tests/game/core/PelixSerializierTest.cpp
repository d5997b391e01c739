// The game's door to the JSON reader and writer: stored-value texts out, values rebuilt in.

#include <gtest/gtest.h>

#include "engine/platform/Json.h"
#include "game/core/PelixSerializier.h"
#include "tests/support/StoredTypes.h"

namespace {

// Pins the exact JSON text written for plain values, null and a registered struct, and then how
// reading fails. The stored types are registered first in both tests, as the struct's type name in
// the text depends on it.
TEST(PelixSerializierTest, WritesTheStoredValueText) {
    standin::RegisterStoredTypes();
    EXPECT_EQ(Game::PelixSerializier::JSONSerialize(5), R"({"$content":5,"$type":"System.Int32"})");
    EXPECT_EQ(Game::PelixSerializier::JSONSerialize("name"), R"({"$content":"name","$type":"System.String"})");
    EXPECT_EQ(Game::PelixSerializier::JSONSerialize(static_cast<const char*>(nullptr)), "null");
    EXPECT_EQ(Game::PelixSerializier::JSONSerialize(standin::Achievement::SaveLoadAchievmentStruct{true, 1, 2}),
              R"({"isDone":true,"achiveCounter":1,"achiveTarget":2,"$type":"Achievement+SaveLoadAchievmentStruct"})");
}

TEST(PelixSerializierTest, RebuildFailuresAreSwallowedButNotParseFailures) {
    standin::RegisterStoredTypes();
    EXPECT_EQ(Game::PelixSerializier::JSONSerialize(nullptr), "null");
    // The text parses, but "x" is no integer, so the rebuild fails quietly and the default value 0
    // comes back.
    EXPECT_EQ(Game::PelixSerializier::JSONDeserialize<int>(R"({"$content":"x","$type":"System.Int32"})"), 0);
    // The bad second field does not undo the first one: the struct comes back with what was filled
    // before the failure.
    standin::Achievement::SaveLoadAchievmentStruct partial = Game::PelixSerializier::JSONDeserialize<standin::Achievement::SaveLoadAchievmentStruct>(
        R"({"isDone":true,"achiveCounter":"bad","achiveTarget":4})");
    EXPECT_TRUE(partial.isDone);
    // Empty text fails in the parser, before any rebuild, and that error does reach the caller.
    try {
        Game::PelixSerializier::JSONDeserialize<int>("");
        ADD_FAILURE() << "empty text parsed";
    } catch (const engine::JsonError& e) {
        EXPECT_STREQ(e.what(), "No input");
    }
}

}  // namespace
