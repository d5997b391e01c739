/*
 * Pins down the text that the formatting functions produce, mostly as tables of value, pattern and
 * expected string. Composite strings come first, with their positions, widths, escapes and errors,
 * then single specifiers through FormatValue, then the default text used when no specifier is
 * given. The tables also fix the rounding: fixed and custom patterns round halves away from zero,
 * judged on the exact binary value. Float and double have separate default texts, so the type of
 * an argument matters as much as its value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

using namespace engine;

// ---------------------------------------------------------------------------------------------
// Composite format strings

TEST(FormatComposite, PositionsAlignmentAndEscapes) {
    EXPECT_EQ(Format("{0}", 42), "42");
    EXPECT_EQ(Format("{1} {0} {1}", "a", "b"), "b a b");
    EXPECT_EQ(Format("Score: {0}, {1}!", 10, true), "Score: 10, True!");
    EXPECT_EQ(Format("[{0,5}]", 42), "[   42]");
    EXPECT_EQ(Format("[{0,-5}]", 42), "[42   ]");
    EXPECT_EQ(Format("[{0,2}]", 12345), "[12345]");  // never truncates
    // The specifier is applied first and the width afterwards: 3.14 has four characters, so four
    // spaces go in front to make eight.
    EXPECT_EQ(Format("[{0,8:F2}]", 3.14159), "[    3.14]");
    EXPECT_EQ(Format("[{0,-6:00}]", 7), "[07    ]");
    EXPECT_EQ(Format("[{0,4}]", "äb"), "[  äb]");  // width counts characters, not bytes
    // Doubled braces are literal text, so {{0}} prints {0} and does not read the argument.
    EXPECT_EQ(Format("{{0}} {0}", 1), "{0} 1");
    EXPECT_EQ(Format("a}}b{{c"), "a}b{c");
    EXPECT_EQ(Format("{0:0.} fps", 59.6f), "60 fps");
    EXPECT_EQ(Format("Input: {0:0.000} -> {1:0.000}", 0.5f, -0.25f), "Input: 0.500 -> -0.250");
    EXPECT_EQ(Format("{0} at {1}", "hit", Vector3(1, 2, 3)), "hit at (1.00, 2.00, 3.00)");
    EXPECT_EQ(Format("{0}", std::string("text")), "text");
    EXPECT_EQ(Format("no items"), "no items");
    // 2.25 gives 2.3 with one decimal and 2 with none, and the two items join without a gap as
    // 2.32.
    EXPECT_EQ(Format("{0:F1}{0:F0}", 2.25), "2.32");
}

TEST(FormatComposite, MalformedStringsThrowFormatErrors) {
    // Each string is formatted with a single argument, so {1} fails for its index and not for its
    // syntax. In the last one {0} is an item, the next two braces make a literal one, and the
    // brace after b is left unpaired.
    std::vector<const char*> bad = {"{1}", "{", "}", "{0", "x}", "{a}", "{}", "{0,x}", "{ 0 {", "{-1}", "a{0}}}b}"};
    for (const char* f : bad) {
        try {
            Format(f, 1);
            ADD_FAILURE() << "no error for " << f;
        } catch (const Exception& e) {
            // Searching backwards from position 0 can match only at the very start, so this is a
            // test for the prefix.
            EXPECT_EQ(std::string(e.what()).rfind("Format error: ", 0), 0u) << f << ": " << e.what();
        }
    }
    // A valid first item does not save the string when a later index has no argument.
    EXPECT_THROW(Format("{0} {1}", 1), Exception);
}

// ---------------------------------------------------------------------------------------------
// Specifiers

TEST(FormatSpecifiers, Table) {
    // The value keeps its own type, as the same pattern may treat types differently: D3 pads an
    // integer to 005, while D2 on the float 2.5 falls back to the default text.
    struct Case {
        FormatArg value;
        const char* pattern;
        const char* expected;
    };
    // Some rows worked out: the trailing comma in "0," divides by 1000, so 1234567 becomes
    // 1234.567 and prints 1235. The percent sign multiplies by 100, so 0.256 becomes 25.6 and
    // prints 26%. A negative value that rounds to zero loses its sign, as -0.001 with F2 shows. In
    // time patterns 59.9999 first rounds to 60.000 seconds and so prints 01:00, while 65.97 is
    // floored to 01:05. The largest field is not wrapped, so 6000 seconds print as 100:00.
    std::vector<Case> cases = {
        // Fixed: halves away from zero on the exact binary value.
        {2.5, "F0", "3"},
        {-2.5, "F0", "-3"},
        {0.5, "F0", "1"},
        {1.5f, "F0", "2"},
        {99.5f, "F0", "100"},
        {0.125, "F2", "0.13"},
        {1.005, "F2", "1.00"},  // 1.00499999999999989...
        {9.995, "F2", "9.99"},  // 9.99499999999999957...
        {3.14159f, "F2", "3.14"},
        {1234.5, "F1", "1234.5"},
        {0.0, "F3", "0.000"},
        {-0.001, "F2", "0.00"},
        {std::int64_t{7}, "F2", "7.00"},
        {2.0f / 3.0f, "F9", "0.666666687"},
        {1.0, "F", "1.00"},
        {1e20, "F0", "100000000000000000000"},
        // Grouped.
        {1234567.891, "N2", "1,234,567.89"},
        {std::int64_t{1234}, "N0", "1,234"},
        {-1234.5, "N1", "-1,234.5"},
        {999.999, "N2", "1,000.00"},
        {12.0, "N0", "12"},
        // Integers.
        {std::int64_t{5}, "D3", "005"},
        {std::int64_t{-42}, "D4", "-0042"},
        {std::int64_t{12345}, "D2", "12345"},
        {std::uint64_t{18446744073709551615ull}, "D", "18446744073709551615"},
        {std::int64_t{255}, "X", "FF"},
        {std::int64_t{255}, "x4", "00ff"},
        {std::int64_t{-1}, "X", "FFFFFFFF"},
        // Exponent and percent.
        {12345.6789, "E2", "1.23E+004"},
        {0.000123, "e1", "1.2e-004"},
        {0.0, "E2", "0.00E+000"},
        {1.0, "E", "1.000000E+000"},
        {0.256, "P1", "25.6 %"},
        {1.0f, "P0", "100 %"},
        {12345.678, "G3", "1.23E+04"},
        {0.5, "G3", "0.5"},
        // Custom patterns.
        {2.5, "0", "3"},
        {-3.5, "0", "-4"},
        {-0.4, "0", "0"},
        {2.4f, "0.", "2"},
        {0.45f, "0.0", "0.4"},  // 0.449999988... stays below the half
        {3.14159, "0.00", "3.14"},
        {2.0, "0.000", "2.000"},
        {std::int64_t{5}, "00", "05"},
        {std::int64_t{123}, "00", "123"},
        {0.0f, "00", "00"},
        {std::int64_t{0}, "#", ""},
        {std::int64_t{7}, "#", "7"},
        {1234.5, "#", "1235"},
        {0.5, "#.##", ".5"},
        {3.14159, "#.##", "3.14"},
        {3.1, "#.##", "3.1"},
        {3.0, "#.##", "3"},
        {0.0, "#.##", ""},
        {0.5, "0.##", "0.5"},
        {std::int64_t{1234567}, "#,##0", "1,234,567"},
        {std::int64_t{1234567}, "0,", "1235"},
        {0.256, "0%", "26%"},
        {42.0, "0' pts'", "42 pts"},
        {7.0, "\\#0 \"in\"", "#7 in"},
        {-5.0, "0;(0);zero", "(5)"},
        {0.0, "0;(0);zero", "zero"},
        // Time patterns on seconds: each field floored (after rounding to milliseconds).
        {65.97f, "mm:ss", "01:05"},
        {65.97f, "mm:ss.f", "01:05.9"},
        {6000.0f, "mm:ss", "100:00"},
        {std::int64_t{309}, "mm:ss", "05:09"},
        {59.9999f, "mm:ss", "01:00"},
        {1.3f, "mm:ss.f", "00:01.3"},
        {0.0f, "mm:ss.f", "00:00.0"},
        {3725.5, "hh:mm:ss", "01:02:05"},
        {-5.0f, "mm:ss", "-00:05"},
        {75.25f, "m:ss.ff", "1:15.25"},
        // Unknown specifiers fall back to the default text; other types ignore specifiers.
        {1.5f, "Q", "1.5"},
        {1.5, "ZZ", "1.5"},
        {std::int64_t{3}, "Y2", "3"},
        {2.5f, "D2", "2.5"},
        {1.5f, "abc", "1.5"},
        {std::string("abc"), "F2", "abc"},
        {true, "F2", "True"},
        // Non-finite values.
        {std::nan(""), "F2", "NaN"},
        {std::numeric_limits<float>::infinity(), "0.00", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "mm:ss", "-Infinity"},
        // Vectors apply the specifier to each component (F2 by default).
        {Vector3(1, 2.55f, -3), "", "(1.00, 2.55, -3.00)"},
        {Vector3(1, 2.55f, -3), "F1", "(1.0, 2.5, -3.0)"},  // 2.54999995...
        {Vector2(0.5f, 1), "0", "(1, 1)"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatValue(c.value, c.pattern), c.expected) << "pattern " << c.pattern;
}

TEST(FormatSpecifiers, ExtremeIntegers) {
    // The magnitude of the smallest 64-bit integer does not fit the signed type, so code that
    // simply negates the value before printing its digits would overflow.
    EXPECT_EQ(FormatValue(std::numeric_limits<std::int64_t>::min(), ""), "-9223372036854775808");
    EXPECT_EQ(FormatValue(std::numeric_limits<std::int64_t>::min(), "N0"), "-9,223,372,036,854,775,808");
    EXPECT_EQ(FormatValue(std::numeric_limits<std::uint64_t>::max(), ""), "18446744073709551615");
    // The length is the leading 0, the point and 20 decimals, 22 characters in all. In the same
    // way F1000 gives 1002.
    EXPECT_EQ(Format("{0:F20}", 1e-300).size(), 22u);
    EXPECT_EQ(FormatValue(0.5, "F1000").size(), 1002u);
    EXPECT_LE(FormatValue(0.5, "F999999999").size(), 1200u);  // capped, not a gigabyte
    // The smallest double is subnormal, about 4.94066E-324, and must still print correct digits
    // and a three-digit exponent.
    EXPECT_EQ(FormatValue(std::numeric_limits<double>::denorm_min(), "E3"), "4.941E-324");
}

// ---------------------------------------------------------------------------------------------
// Default texts

TEST(FormatDefaults, FloatText) {
    // Floats show at most seven significant digits with trailing zeros dropped, so a third prints
    // as 0.3333333 and 1.0000001 as 1. From 1E+07 up the text switches to an exponent, and so does
    // 1e-5, while 0.0001 is still written out. Negative zero prints without its sign.
    struct Case {
        float v;
        const char* text;
    };
    float inf = std::numeric_limits<float>::infinity();
    std::vector<Case> cases = {
        {12.5f, "12.5"},        {100.0f, "100"},          {0.1f, "0.1"},           {0.7f, "0.7"},
        {1e7f, "1E+07"},        {1234567.0f, "1234567"},  {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},    {1e-5f, "1E-05"},         {0.00012345f, "0.00012345"},
        {-0.5f, "-0.5"},        {0.0f, "0"},              {-0.0f, "0"},            {1.0f / 3.0f, "0.3333333"},
        {1.0000001f, "1"},      {16777216.0f, "1.677722E+07"}, {3.4028235e38f, "3.402823E+38"},
        {1.17549435e-38f, "1.175494E-38"}, {std::nanf(""), "NaN"}, {inf, "Infinity"}, {-inf, "-Infinity"},
        {59.94f, "59.94"},      {-123.456f, "-123.456"},
    };
    for (const auto& c : cases) {
        // ToString and a bare {0} must agree, so both go through the same rows.
        EXPECT_EQ(ToString(c.v), c.text) << c.v;
        EXPECT_EQ(Format("{0}", c.v), c.text) << c.v;
    }
}

TEST(FormatDefaults, DoubleIntAndBoolText) {
    // Doubles show up to 15 significant digits, which hides the error in 0.1 + 0.2 but shows that
    // 0.7f widened to double is 0.699999988079071. The lower limit differs from that of floats:
    // 1e-5 is written out here and the exponent starts at 1e-6.
    struct Case {
        double v;
        const char* text;
    };
    std::vector<Case> cases = {
        {0.1, "0.1"},
        {3.14159265358979323846, "3.14159265358979"},
        {static_cast<double>(0.7f), "0.699999988079071"},
        {1.0, "1"},
        {-2.5, "-2.5"},
        {1e15, "1E+15"},
        {123456789012345.0, "123456789012345"},
        {1e-5, "0.00001"},
        {1e-6, "1E-06"},
        {1e300, "1E+300"},
        {0.1 + 0.2, "0.3"},
        {std::nan(""), "NaN"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToString(c.v), c.text) << c.v;
        EXPECT_EQ(Format("{0}", c.v), c.text) << c.v;
    }
    EXPECT_EQ(ToString(-17), "-17");
    EXPECT_EQ(ToString(std::int64_t{1} << 40), "1099511627776");
    EXPECT_EQ(ToString(true), "True");
    EXPECT_EQ(ToString(false), "False");
    EXPECT_EQ(Format("{0}", 5u), "5");
}
