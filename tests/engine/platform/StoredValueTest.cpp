// A value as its stored text and back: the text of each kind, what each stored text reads as
// (a value, null, or a failed conversion with its message) and the invalid cast.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/Json.h"
#include "engine/platform/StoredValue.h"
#include "tests/support/StoredTypes.h"

namespace {

using engine::StoredValue;
using Status = StoredValue::Status;
using Record = standin::Achievement::SaveLoadAchievmentStruct;

// Each test parses its stored text afresh through ReadAs, so no parsed value passes from one test
// to another.
class StoredValueTest : public testing::Test {
protected:
    // Runs before every test in the fixture, so one test can be run alone or in any order.
    void SetUp() override { standin::RegisterStoredTypes(); }
    template <class T>
    static StoredValue::Read<T> ReadAs(const std::string& text) {
        // There are two places to fail: Parse throws on text that is no JSON at all, while As
        // reports null and failed conversions in the returned status and throws only for an
        // invalid cast.
        return StoredValue::Parse(text).As<T>();
    }
};

// A primitive is wrapped, with its value under $content; a record keeps its fields at the top
// level. In both the $type tag comes last, and the texts are compared whole, so key order and
// spacing count.
TEST_F(StoredValueTest, TheTextNamesTheRunTimeType) {
    EXPECT_EQ(StoredValue::TextOf(5), R"({"$content":5,"$type":"System.Int32"})");
    // The float is written in its short form, 0.7, and not as the widened double 0.699999988.
    EXPECT_EQ(StoredValue::TextOf(0.7f), R"({"$content":0.7,"$type":"System.Single"})");
    EXPECT_EQ(StoredValue::TextOf(std::string("x")), R"({"$content":"x","$type":"System.String"})");
    EXPECT_EQ(StoredValue::TextOf(Record{false, 3, 10}),
              R"({"isDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"})");
    // A null pointer leaves no tag, so its text does not tell which type it pointed to.
    EXPECT_EQ(StoredValue::TextOf(std::shared_ptr<Record>()), "null");
    EXPECT_EQ(StoredValue::NullText(), "null");
    EXPECT_EQ(StoredValue::Parse(StoredValue::TextOf(5)).TypeTag(), "System.Int32");
    EXPECT_TRUE(StoredValue::Parse("null").IsNull());
}

TEST_F(StoredValueTest, ConvertibleValuesConvertOrFailWithThePlatformsMessage) {
    // One stored text and what reading it as an int must give. The error text is filled in only
    // for Failed.
    struct Case {
        const char* text;
        Status status;
        // Empty for both Null and Failed, so only the status tells those two apart.
        std::optional<int> value;
        const char* error;
    };
    // A string that is no number fails with a message when its tag says String, but reads as null
    // without one when the tag says Int32. 5000000000 fits its own Int64 tag but is above the int
    // limit of 2147483647.
    const Case cases[] = {
        {R"({"$content":5,"$type":"System.Int64"})", Status::Value, 5, ""},
        {R"({"$content":2.5,"$type":"System.Double"})", Status::Value, 2, ""},  // halves to even
        {R"({"$content":true,"$type":"System.Boolean"})", Status::Value, 1, ""},
        {R"({"$content":" +12 ","$type":"System.String"})", Status::Value, 12, ""},
        {"7", Status::Value, 7, ""},  // untagged: its natural type
        {R"({"$content":"abc","$type":"System.String"})", Status::Failed, std::nullopt,
         "Input string 'abc' was not in a correct format"},
        {R"({"$content":5000000000,"$type":"System.Int64"})", Status::Failed, std::nullopt,
         "Value was either too large or too small for System.Int32"},
        {"null", Status::Null, std::nullopt, ""},
        {R"({"$content":"x","$type":"System.Int32"})", Status::Null, std::nullopt, ""},  // content misfits its tag
        // A primitive's record that lost its value is damaged text, not another type.
        {R"({"$contenu":5,"$type":"System.Int32"})", Status::Null, std::nullopt, ""},
        {R"({"$content":{"a":5},"$type":"System.Int32"})", Status::Null, std::nullopt, ""},
        {R"({"$content":[5],"$type":"System.Boolean"})", Status::Null, std::nullopt, ""},
        {R"({"$type":"System.String"})", Status::Null, std::nullopt, ""},
        {R"({"a":1,"$type":"Nobody.Knows"})", Status::Null, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        StoredValue::Read<int> r = ReadAs<int>(c.text);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.error, c.error);
    }
    // Reading as a string uses the platform's spelling, so a JSON true becomes "True" with a
    // capital.
    EXPECT_EQ(*ReadAs<std::string>(R"({"$content":0.7,"$type":"System.Single"})").value, "0.7");
    EXPECT_EQ(*ReadAs<std::string>(R"({"$content":true,"$type":"System.Boolean"})").value, "True");
    // An optional target converts as its inner type does: the Int64 9 arrives as an int.
    EXPECT_EQ(*ReadAs<std::optional<int>>(R"({"$content":9,"$type":"System.Int64"})").value, 9);
}

TEST_F(StoredValueTest, OtherValuesAreRebuiltOrAreAnInvalidCast) {
    const std::string text = StoredValue::TextOf(Record{true, 3, 10});
    StoredValue::Read<Record> r = ReadAs<Record>(text);
    // Stops the test here on a failed read, since the next line dereferences the value.
    ASSERT_EQ(r.status, Status::Value);
    EXPECT_EQ(*r.value, (Record{true, 3, 10}));
    // The star unwraps the read's value; what is asserted is that the shared pointer inside it is
    // not null.
    ASSERT_TRUE(*ReadAs<std::shared_ptr<Record>>(text).value);

    // Written out instead of EXPECT_THROW because the message is checked too; ADD_FAILURE covers
    // the path where nothing is thrown.
    try {
        ReadAs<int>(text);
        ADD_FAILURE() << "a record read as a number";
    } catch (const engine::JsonCastError& e) {
        EXPECT_STREQ(e.what(), "Type 'Achievement+SaveLoadAchievmentStruct' is not compatible with 'System.Int32'");
    }
    // A lone Int64 converts to int, but lists are not converted element by element: a list of int
    // is no list of int64.
    EXPECT_THROW(ReadAs<std::vector<std::int64_t>>(StoredValue::TextOf(std::vector<int>{1})), engine::JsonCastError);
    // The map is empty, so no entry could misfit the record; the cast is refused all the same.
    EXPECT_THROW(ReadAs<Record>(StoredValue::TextOf(std::map<std::string, int>{})), engine::JsonCastError);
}

TEST_F(StoredValueTest, RebuildKeepsWhatWasReadBeforeAFailure) {
    // Rebuild needs no $type here. The second field holds a string where a number belongs, so
    // reading stops there: isDone keeps true, and the valid 4 behind it is not reached.
    Record partial = StoredValue::Parse(R"({"isDone":true,"achiveCounter":"bad","achiveTarget":4})").Rebuild<Record>();
    EXPECT_TRUE(partial.isDone);
    EXPECT_EQ(partial.achiveCounter, 0);
    EXPECT_EQ(partial.achiveTarget, 0);  // after the failure: not read
    // As<int> reads this same text as null; Rebuild has no status to report and gives the default
    // 0.
    EXPECT_EQ(StoredValue::Parse(R"({"$content":"x","$type":"System.Int32"})").Rebuild<int>(), 0);
    try {
        StoredValue::Parse(" ");
        ADD_FAILURE() << "blank text parsed";
    } catch (const engine::JsonError& e) {
        EXPECT_STREQ(e.what(), "No input");
    }
    // Checked while compiling, so a wrong answer stops the build. An optional and a shared pointer
    // have an empty state for null; an int and a record have none.
    static_assert(StoredValue::HoldsNull<std::optional<int>> && StoredValue::HoldsNull<std::shared_ptr<Record>>);
    static_assert(!StoredValue::HoldsNull<int> && !StoredValue::HoldsNull<Record>);
}

}  // namespace
