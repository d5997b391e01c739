// The text helpers and readable type names.

#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Strings.h"

using namespace engine;

TEST(TextHelpers, SplitKeepsEmptyParts) {
    struct Case {
        const char* in;
        std::vector<std::string> parts;
    };
    // One more part comes out than there are separators: three commas in "a,b,,c" give four parts,
    // a trailing comma adds an empty last part, and empty text still yields one empty part, not an
    // empty list.
    std::vector<Case> cases = {
        {"a,b,,c", {"a", "b", "", "c"}}, {"", {""}}, {",", {"", ""}}, {"abc", {"abc"}}, {"a,", {"a", ""}}};
    for (const auto& c : cases) EXPECT_EQ(Split(c.in, ','), c.parts) << c.in;
}

TEST(TextHelpers, TrimCaseAndAffixes) {
    EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(ToLower("MiXeD 123 Ä"), "mixed 123 Ä");  // ASCII only; other bytes untouched
    EXPECT_EQ(ToUpper("MiXeD 123"), "MIXED 123");
    EXPECT_TRUE(StartsWith("Player(Clone)", "Player"));
    // The prefix is longer than the text, so the answer is no even though the characters that
    // exist do match.
    EXPECT_FALSE(StartsWith("Pl", "Player"));
    EXPECT_TRUE(EndsWith("Player(Clone)", "(Clone)"));
    EXPECT_TRUE(EndsWith("x", ""));
    EXPECT_FALSE(EndsWith("Clone", "(Clone)"));
    EXPECT_EQ(TrimView(" \t x \n"), "x");
}

TEST(TextHelpers, EqualsNoCaseIgnoresOnlyTheCaseOfAsciiLetters) {
    EXPECT_TRUE(EqualsNoCase("True", "tRUE"));
    EXPECT_TRUE(EqualsNoCase("", ""));
    EXPECT_FALSE(EqualsNoCase("True", "True "));
    EXPECT_FALSE(EqualsNoCase("a", "b"));
    EXPECT_FALSE(EqualsNoCase("Ä", "ä"));  // other bytes must match exactly
    // Their codes are 0x5B and 0x7B, 0x20 apart just like 'A' and 'a', so folding that bit without
    // a letter check would make them equal.
    EXPECT_FALSE(EqualsNoCase("[", "{"));  // not letters, though their codes differ by the case bit
}

TEST(TextHelpers, ReplaceEveryOccurrence) {
    EXPECT_EQ(Replace("a-b-c", "-", "+"), "a+b+c");
    // The first two letters become "b" and the search resumes after them, where one "a" is too
    // short to match.
    EXPECT_EQ(Replace("aaa", "aa", "b"), "ba");  // left to right, without overlaps
    EXPECT_EQ(Replace("abc", "x", "y"), "abc");
    // An empty search text could match at any position, so it counts as no match and the input
    // comes back unchanged.
    EXPECT_EQ(Replace("abc", "", "y"), "abc");
    EXPECT_EQ(Replace("{name} and {name}", "{name}", "Bob"), "Bob and Bob");
    EXPECT_EQ(Replace("abc", "b", ""), "ac");
}

namespace named {
struct Thing {
    struct Inner {};
};
}  // namespace named

TEST(TextHelpers, TypeNamesReadAsTheyAreWritten) {
    EXPECT_EQ(DemangleTypeName(typeid(named::Thing)), "named::Thing");
    EXPECT_EQ(DemangleTypeName(typeid(named::Thing::Inner)), "named::Thing::Inner");
    EXPECT_EQ(DemangleTypeName(typeid(int)), "int");
    // Text that cannot be demangled is handed back as it came.
    EXPECT_EQ(Demangle("not a mangled name"), "not a mangled name");
}
