/*
 * Turns numbers, vectors, strings and bools into text under .NET-style format patterns, and fills
 * templates such as "{0,6:F1}" from an argument list. FormatArgs parses the template and hands
 * each item to FormatValue, which wraps a numeric value as a Number and passes it to FormatNumber.
 * That picks a standard specifier, a time pattern, a custom pattern or the default text. Apart
 * from time patterns, hex and plain integer text, finite numbers become a Decimal first, so
 * rounding, scaling and digit placement work on decimal digits instead of binary floats. A
 * malformed template throws; an unknown numeric pattern falls back to the default text.
 */
#include "engine/base/Format.h"

#include "engine/base/Strings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Log.h"

namespace engine {

namespace {

// A finite number as exact decimal digits: |value| = 0.d1 d2 d3 ... x 10^point.
// Working on exact digits lets every specifier round halves away from zero on the true value.
struct Decimal {
    // Kept apart from the digits, so a negative zero, or a negative value rounded to zero, still
    // has this set; Sign() therefore checks IsZero as well.
    bool negative = false;
    std::string digits;  // significant digits, no leading or trailing zeros; empty = zero
    // Place of the decimal point relative to the first digit: 12.5 is digits "125" with point 2,
    // 1500 is "15" with point 4, and 0.05 is "5" with point -1.
    int point = 0;

    bool IsZero() const { return digits.empty(); }

    // Strips trailing zeros and gives zero a single form (no digits, point 0). Leading zeros are
    // not handled here, so whoever fills the digits must remove them first.
    void Normalize() {
        while (!digits.empty() && digits.back() == '0') digits.pop_back();
        if (digits.empty()) point = 0;
    }

    // Keeps the first `keep` digits, rounding half away from zero.
    void RoundAt(int keep) {
        // Fewer digits than asked for means the value is already exact at that place; the output
        // methods add the padding zeros.
        if (keep >= static_cast<int>(digits.size())) return;
        // A negative count means the rounding place lies at least one whole digit above the first
        // digit, so the value is below a tenth of the last kept unit and becomes zero: 0.05 at no
        // decimals gives keep -1. A count of 0 must go on, because 0.5 still rounds up to 1.
        if (keep < 0) {
            digits.clear();
            point = 0;
            return;
        }
        bool up = digits[keep] >= '5';
        digits.resize(keep);
        if (up) {
            // The carry runs left through nines. 9.99 kept to two digits: "99" turns into "00", a
            // '1' goes in front and point rises from 1 to 2, which normalizes to "1" with point 2,
            // that is 10.
            int i = keep - 1;
            while (i >= 0 && digits[i] == '9') digits[i--] = '0';
            if (i < 0) {
                digits.insert(digits.begin(), '1');
                ++point;
            } else {
                ++digits[i];
            }
        }
        Normalize();
    }
    // The digits to keep are those left of the point plus the wanted decimals: 12.345 to 2
    // decimals keeps 2 + 2 = 4 digits and gives 12.35.
    void RoundDecimals(int decimals) { RoundAt(point + decimals); }

    // Digits left of the point, without leading zeros ("" for values below 1).
    std::string IntegerDigits() const {
        if (point <= 0 || IsZero()) return {};
        std::string s = digits.substr(0, std::min<std::size_t>(point, digits.size()));
        // Puts back the zeros that Normalize stripped: "15" with point 4 becomes "1500".
        s.resize(point, '0');
        return s;
    }
    // The first n digits right of the point.
    std::string FractionDigits(int n) const {
        // Cuts without rounding, so callers round first. Places outside the stored digits stay
        // '0': for 0.05 (point -1) the first place maps to index -1 and the second to the '5',
        // giving "05".
        std::string s(n, '0');
        for (int i = 0; i < n; ++i) {
            int idx = point + i;
            if (idx >= 0 && idx < static_cast<int>(digits.size())) s[i] = digits[idx];
        }
        return s;
    }
};

// Parses "d.ddde+XX" (as printf and to_chars write it) into digits and point.
Decimal FromScientificText(const char* s, bool negative) {
    // The sign comes from the caller, since the text is made from the absolute value. "1.25e+01"
    // gives digits "125" and exponent 1, so point is 2, because the first digit sits one place
    // further right here than in the 0.ddd form.
    Decimal d;
    d.negative = negative;
    const char* p = s;
    for (; *p && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '0' && *p <= '9') d.digits += *p;
    int exp = (*p) ? std::atoi(p + 1) : 0;
    std::size_t lead = d.digits.find_first_not_of('0');
    if (lead == std::string::npos) return Decimal{negative, {}, 0};
    d.digits.erase(0, lead);
    d.point = exp + 1 - static_cast<int>(lead);
    d.Normalize();
    return d;
}

// The exact decimal expansion of a finite double.
Decimal ExactDecimal(double v) {
    // signbit also catches -0.0, which a comparison with zero would miss.
    bool negative = std::signbit(v);
    double a = std::fabs(v);
    if (a == 0.0) return Decimal{negative, {}, 0};
    // a = m * 2^e with m odd: the expansion ends exactly at the 10^e place when e < 0.
    int ex = 0;
    // frexp returns a fraction in [0.5, 1), so scaling by 2^53 yields a whole number that holds
    // the full mantissa and the cast loses nothing. The zero case has returned already, so the
    // loop that strips factors of two must end.
    double f = std::frexp(a, &ex);
    auto m = static_cast<std::uint64_t>(std::ldexp(f, 53));
    int e = ex - 53;
    while ((m & 1u) == 0) {
        m >>= 1;
        ++e;
    }
    int lead = static_cast<int>(std::floor(std::log10(a)));
    // Each negative power of two adds one decimal place. 0.375 is 3 * 2^-3 with its first digit at
    // 10^-1, so -1 + 3 + 1 = 3 significant digits. The two extra digits below absorb an error of
    // log10 near a power of ten.
    int significant = e >= 0 ? lead + 1 : lead - e + 1;
    int precision = std::clamp(significant + 2, 1, 1100);
    std::vector<char> buf(precision + 32);
    std::snprintf(buf.data(), buf.size(), "%.*e", precision, a);  // glibc prints exact digits
    return FromScientificText(buf.data(), negative);
}

// Takes the magnitude as unsigned so that the whole 64-bit range fits, including the magnitude of
// the lowest signed value.
Decimal IntegerDecimal(std::uint64_t magnitude, bool negative) {
    Decimal d;
    d.negative = negative;
    d.digits = std::to_string(magnitude);
    d.point = static_cast<int>(d.digits.size());
    d.Normalize();
    return d;
}

// The shortest digits that read back as the same float (fewest first).
Decimal ShortestFloat(float v) {
    // to_chars writes no terminator, so one byte of the buffer is held back for it. fabs keeps the
    // float type here; widening to double first would yield the many digits of the double instead
    // of "1" for 0.1f.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, std::fabs(v), std::chars_format::scientific);
    *r.ptr = 0;
    return FromScientificText(buf, std::signbit(v));
}
Decimal ShortestDouble(double v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof(buf) - 1, std::fabs(v), std::chars_format::scientific);
    *r.ptr = 0;
    return FromScientificText(buf, std::signbit(v));
}

// A comma follows a digit when a multiple of three digits remains: "1234567" gives "1,234,567".
std::string Group(const std::string& intDigits) {
    std::string out;
    int n = static_cast<int>(intDigits.size());
    for (int i = 0; i < n; ++i) {
        out += intDigits[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out;
}

// A rounded-to-zero result prints without a sign ("0.00", never "-0.00").
std::string Sign(const Decimal& d) { return d.negative && !d.IsZero() ? "-" : ""; }

// Rounds its own copy of the number before splitting it, so a carry out of the fraction reaches
// the integer part: 9.996 at 2 decimals gives "10.00".
std::string Fixed(Decimal d, int decimals, bool grouping) {
    d.RoundDecimals(decimals);
    std::string i = d.IntegerDigits();
    if (i.empty()) i = "0";
    if (grouping) i = Group(i);
    std::string s = Sign(d) + i;
    if (decimals > 0) s += "." + d.FractionDigits(decimals);
    return s;
}

// minDigits pads the exponent with zeros: 5 with letter 'E' gives "E+005" at 3 digits and "E+05"
// at 2.
std::string Exponent(int exp, char letter, int minDigits, bool alwaysSign) {
    std::string digits = std::to_string(std::abs(exp));
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    std::string s(1, letter);
    if (exp < 0)
        s += '-';
    else if (alwaysSign)
        s += '+';
    return s + digits;
}

std::string Scientific(Decimal d, int decimals, char letter) {
    d.RoundAt(decimals + 1);
    // The exponent is read after rounding because a carry can raise it: 9.96 at 1 decimal becomes
    // "1.0E+001".
    int exp = d.IsZero() ? 0 : d.point - 1;
    std::string m = d.digits;
    // Normalize dropped trailing zeros, and zero has no digits at all; refilling to full length
    // also makes the first-digit substr valid.
    m.resize(decimals + 1, '0');
    std::string s = Sign(d) + m.substr(0, 1);
    if (decimals > 0) s += "." + m.substr(1);
    return s + Exponent(exp, letter, 3, true);
}

// General text of already rounded digits: exponent form when the decimal exponent is at least
// `highExp` or below `lowExp`.
std::string General(const Decimal& d, int highExp, int lowExp) {
    if (d.IsZero()) return "0";
    int exp = d.point - 1;
    std::string s = Sign(d);
    // With the limits for float (7 and -4), 1e7 prints "1E+07" and 0.0001 stays "0.0001", while
    // 0.00001 becomes "1E-05".
    if (exp >= highExp || exp < lowExp) {
        s += d.digits.substr(0, 1);
        if (d.digits.size() > 1) s += "." + d.digits.substr(1);
        return s + Exponent(exp, 'E', 2, true);
    }
    std::string i = d.IntegerDigits();
    s += i.empty() ? "0" : i;
    // Counts the decimals still held in the digits. A negative point adds the zeros after the
    // point: "5" with point -1 needs 2 places, giving "0.05".
    int frac = static_cast<int>(d.digits.size()) - d.point;
    if (frac > 0) s += "." + d.FractionDigits(frac);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Numbers as the formatter sees them

struct Number {
    enum class Kind { Integer, Float, Double } kind;
    std::int64_t i = 0;
    std::uint64_t u = 0;
    bool isUnsigned = false;
    double value = 0;  // also holds integers, for time patterns
    // The original float, needed by the shortest-digits search; the widened copy in value would
    // give digits that tell doubles apart.
    float f = 0;

    bool Finite() const { return kind == Kind::Integer || std::isfinite(value); }
    Decimal Exact() const {
        if (kind == Kind::Integer) {
            if (isUnsigned) return IntegerDecimal(u, false);
            // Negates in unsigned arithmetic, since -i would overflow for INT64_MIN.
            std::uint64_t mag = i < 0 ? ~static_cast<std::uint64_t>(i) + 1 : static_cast<std::uint64_t>(i);
            return IntegerDecimal(mag, i < 0);
        }
        return ExactDecimal(value);
    }
};

std::string NonFinite(double v) {
    if (std::isnan(v)) return "NaN";
    return v < 0 ? "-Infinity" : "Infinity";
}

std::string DefaultFloat(float v) {
    if (!std::isfinite(v)) return NonFinite(v);
    Decimal d = ShortestFloat(v);
    // Shortest digits are used when 7 are enough, so 0.1f prints "0.1". Longer ones are rounded
    // anew from the exact value, as rounding the shortest digits would round twice. 16777216f
    // needs 8 digits and prints "1.677722E+07".
    if (d.digits.size() > 7) {
        d = ExactDecimal(v);
        d.RoundAt(7);
    }
    return General(d, 7, -4);
}

std::string DefaultDouble(double v) {
    if (!std::isfinite(v)) return NonFinite(v);
    Decimal d = ExactDecimal(v);
    // Fifteen digits hide binary noise: 0.1 + 0.2 prints "0.3".
    d.RoundAt(15);
    return General(d, 15, -5);
}

std::string DefaultText(const Number& n) {
    switch (n.kind) {
        case Number::Kind::Integer:
            return n.isUnsigned ? std::to_string(n.u) : std::to_string(n.i);
        case Number::Kind::Float:
            return DefaultFloat(n.f);
        case Number::Kind::Double:
            return DefaultDouble(n.value);
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// Time patterns on seconds: h, m, s fields and f fractions; the largest field present is not
// wrapped ("mm:ss" of 6000 s is "100:00"), each field is floored after rounding to milliseconds.

bool IsTimePattern(std::string_view pattern) {
    // At least one h, m or s is required, so "ff" alone does not count. A digit or '#' outside an
    // escape rejects the pattern, which leaves "0.0 s" to the custom formatter.
    bool field = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == 'm' || c == 's' || c == 'h') {
            field = true;
        } else if (c == '\\') {
            ++i;
        } else if (c != 'f' && c != ':' && c != '.' && c != ' ' && c != '-') {
            return false;
        }
    }
    return field;
}

std::string FormatTime(double seconds, std::string_view pattern) {
    bool negative = seconds < 0;
    // The cap keeps the count of milliseconds, at most 9e15, within int64; casting a larger double
    // would be undefined.
    double a = std::min(std::fabs(seconds), 9.0e12);
    // Rounding the total before splitting it lets the carry pass through the fields: 59.9996 s
    // under "mm:ss" is 60000 ms and prints "01:00", not "00:60".
    auto totalMs = static_cast<std::int64_t>(std::floor(a * 1000.0 + 0.5));
    bool hasH = pattern.find('h') != std::string_view::npos;
    bool hasM = pattern.find('m') != std::string_view::npos;
    auto field = [&](char c) -> std::int64_t {
        if (c == 'h') return totalMs / 3600000;
        // Minutes wrap at 60 only when hours are shown: 3725 s is "1:02:05" under "h:mm:ss" but
        // "62:05" under "mm:ss".
        if (c == 'm') return hasH ? (totalMs / 60000) % 60 : totalMs / 60000;
        return (hasH || hasM) ? (totalMs / 1000) % 60 : totalMs / 1000;
    };
    // Tests the rounded total, so -0.0004 s prints without a minus.
    std::string out = negative && totalMs > 0 ? "-" : "";
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        std::size_t run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c) ++run;
        if (c == 'h' || c == 'm' || c == 's') {
            std::string v = std::to_string(field(c));
            if (v.size() < run) v.insert(0, run - v.size(), '0');
            out += v;
        } else if (c == 'f') {
            // Milliseconds are padded to three digits, then cut or extended to the run length:
            // 1.25 s gives "25" for "ff" and "2500" for "ffff". Cutting does not round.
            std::string frac = std::to_string(totalMs % 1000);
            frac.insert(0, 3 - frac.size(), '0');
            frac.resize(run, '0');
            out += frac;
        } else if (c == '\\') {
            // Steps over the backslash and one character, ignoring the run length, so several
            // backslashes in a row are taken in pairs.
            if (i + 1 < pattern.size()) out += pattern[i + 1];
            i += 2;
            continue;
        } else {
            out.append(run, c);
        }
        i += run;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Custom numeric patterns: '0' (digit or zero), '#' (digit if any), '.', ',' (grouping between
// placeholders, scaling by 1000 right before the point), '%', quoted literals, '\' escapes and
// "positive;negative;zero" sections.

// Walks a custom pattern: fn(index, char, literal) for each character, literal being true for
// quoted text and for the character after a '\\'; the quotes and backslashes themselves are
// skipped. fn returns true to stop the walk; the walk returns whether it was stopped.
template <class Fn>
bool WalkPattern(std::string_view p, Fn&& fn) {
    // Holds the open quote character, so the other kind of quote inside it is plain text. An
    // unclosed quote makes the rest literal, and a trailing backslash yields nothing.
    char quote = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        char c = p[i];
        if (quote) {
            if (c == quote) quote = 0;
            else if (fn(i, c, true)) return true;
        } else if (c == '\'' || c == '"') {
            quote = c;
        } else if (c == '\\') {
            if (i + 1 < p.size() && fn(i + 1, p[i + 1], true)) return true;
            ++i;
        } else if (fn(i, c, false)) {
            return true;
        }
    }
    return false;
}

// The sections are views into p, so they must not outlive it. The last piece is pushed
// unconditionally, which gives callers at least one section even for an empty pattern.
std::vector<std::string_view> SplitSections(std::string_view p) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    WalkPattern(p, [&](std::size_t i, char c, bool literal) {
        if (!literal && c == ';') {
            out.push_back(p.substr(start, i - start));
            start = i + 1;
        }
        return false;
    });
    out.push_back(p.substr(start));
    return out;
}

bool HasPlaceholder(std::string_view p) {
    return WalkPattern(p, [](std::size_t, char c, bool literal) { return !literal && (c == '0' || c == '#'); });
}

std::string FormatCustomSection(Decimal d, std::string_view p, bool showSign) {
    // First pass: the shape of the pattern.
    int intPh = 0, firstZero = -1, fracPh = 0, lastZero = -1, percent = 0, scale = 0;
    bool grouping = false, afterPoint = false;
    int pendingCommas = 0;
    WalkPattern(p, [&](std::size_t, char c, bool literal) {
        if (literal) return false;
        if (c == '0' || c == '#') {
            if (afterPoint) {
                if (c == '0') lastZero = fracPh;
                ++fracPh;
            } else {
                // A comma counts as grouping once another integer placeholder follows it; commas
                // still pending at the point, or at the end without a point, scale instead.
                // "#,##0,.0" thus does both: 1234567 prints "1,234.6".
                if (pendingCommas > 0 && intPh > 0) grouping = true;
                pendingCommas = 0;
                if (c == '0' && firstZero < 0) firstZero = intPh;
                ++intPh;
            }
        } else if (c == '.' && !afterPoint) {
            afterPoint = true;
            scale += pendingCommas;
            pendingCommas = 0;
        } else if (c == ',' && !afterPoint) {
            if (intPh > 0) ++pendingCommas;
        } else if (c == '%') {
            ++percent;
        }
        return false;
    });
    if (!afterPoint) scale += pendingCommas;

    // Percent and scaling move the point before rounding, so the rounding applies to the number as
    // shown: 0.256 under "0.0%" gives "25.6%". Zero is left alone to keep its point at 0.
    if (!d.IsZero()) d.point += 2 * percent - 3 * scale;
    d.RoundDecimals(fracPh);
    std::string intDigits = d.IntegerDigits();
    // Digits are forced from the first '0' onward, even across a later '#': "#00" has 3
    // placeholders with the first zero at 1, so 5 prints "05". In the fraction, trailing zeros are
    // kept up to the last '0' instead.
    int minInt = firstZero < 0 ? 0 : intPh - firstZero;
    if (static_cast<int>(intDigits.size()) < minInt) intDigits.insert(0, minInt - intDigits.size(), '0');
    std::string frac = d.FractionDigits(fracPh);
    while (static_cast<int>(frac.size()) > lastZero + 1 && !frac.empty() && frac.back() == '0') frac.pop_back();

    // Second pass: emit.
    std::string out = showSign && d.negative && !d.IsZero() ? "-" : "";
    int L = static_cast<int>(intDigits.size());
    // Adds the comma by the digits left to write, so grouping stays right when literals stand
    // between placeholders.
    auto emitDigit = [&](int idx) {
        out += intDigits[idx];
        int left = L - 1 - idx;
        if (grouping && left > 0 && left % 3 == 0) out += ',';
    };
    int intSeen = 0, fracSeen = 0;
    afterPoint = false;
    WalkPattern(p, [&](std::size_t, char c, bool literal) {
        if (literal) {
            out += c;
        } else if (c == '0' || c == '#') {
            if (afterPoint) {
                if (fracSeen < static_cast<int>(frac.size())) out += frac[fracSeen];
                ++fracSeen;
            } else {
                // Integer digits align to the right of the placeholders. 12345 under "00" writes
                // "123" before the first placeholder, then '4' and '5'. With fewer digits than
                // placeholders idx starts negative and those placeholders write nothing.
                if (intSeen == 0)
                    for (int k = 0; k < L - intPh; ++k) emitDigit(k);  // digits beyond the placeholders
                int idx = L - intPh + intSeen;
                if (idx >= 0) emitDigit(idx);
                ++intSeen;
            }
        } else if (c == '.') {
            // The point is dropped when no decimals are left: 3 under "0.##" prints "3".
            if (!afterPoint && !frac.empty()) out += '.';
            afterPoint = true;
        } else if (c == ',') {
            // grouping or scaling, already applied
        } else {
            out += c;
        }
        return false;
    });
    return out;
}

std::string FormatCustom(const Decimal& d, std::string_view pattern) {
    auto sections = SplitSections(pattern);
    // Sections are chosen by the value before rounding, so -0.001 under "0.0;(0.0)" prints
    // "(0.0)". The negative section gets no automatic minus and must bring its own marks. An empty
    // section falls back to the first one.
    if (sections.size() >= 3 && d.IsZero() && !sections[2].empty()) return FormatCustomSection(d, sections[2], false);
    if (sections.size() >= 2 && d.negative && !d.IsZero() && !sections[1].empty()) {
        Decimal a = d;
        a.negative = false;
        return FormatCustomSection(a, sections[1], false);
    }
    return FormatCustomSection(d, sections[0], true);
}

// ---------------------------------------------------------------------------------------------

std::string Hex(const Number& n, int minDigits, bool upper) {
    // A signed value that fits 32 bits prints as 32 bits: -1 gives "FFFFFFFF". Only signed values
    // outside that range use all 64 bits.
    std::uint64_t bits;
    if (n.isUnsigned)
        bits = n.u;
    else if (n.i >= INT32_MIN && n.i <= INT32_MAX)
        bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(n.i));  // as a 32-bit int prints
    else
        bits = static_cast<std::uint64_t>(n.i);
    char buf[32];
    std::snprintf(buf, sizeof(buf), upper ? "%llX" : "%llx", static_cast<unsigned long long>(bits));
    std::string s(buf);
    if (static_cast<int>(s.size()) < minDigits) s.insert(0, minDigits - s.size(), '0');
    return s;
}

std::string FormatNumber(const Number& n, std::string_view pattern) {
    if (pattern.empty()) return DefaultText(n);
    // Must precede the digit code: Exact() needs a finite value, and the time formatter could not
    // split infinity or NaN into fields.
    if (!n.Finite()) return NonFinite(n.value);

    // Standard specifiers: one letter and an optional precision.
    bool standard = std::isalpha(static_cast<unsigned char>(pattern[0])) && pattern.size() <= 10 &&
                    std::all_of(pattern.begin() + 1, pattern.end(), [](char c) { return c >= '0' && c <= '9'; });
    // The length limit leaves at most nine digits after the letter, which atoi can hold in an int.
    if (standard) {
        bool hasPrecision = pattern.size() > 1;
        // Precision is capped: more digits than a double holds exactly only pads with zeros.
        int precision = hasPrecision ? std::min(std::atoi(std::string(pattern.substr(1)).c_str()), 1100) : -1;
        auto prec = [&](int def) { return hasPrecision ? precision : def; };
        bool integer = n.kind == Number::Kind::Integer;
        switch (pattern[0]) {
            case 'F':
            case 'f':
                return Fixed(n.Exact(), prec(2), false);
            case 'N':
            case 'n':
                return Fixed(n.Exact(), prec(2), true);
            case 'E':
            case 'e':
                return Scientific(n.Exact(), prec(6), pattern[0]);
            case 'P':
            case 'p': {
                Decimal d = n.Exact();
                // Moving the point two places multiplies by 100 without binary error: 0.256 prints
                // "25.60 %".
                if (!d.IsZero()) d.point += 2;
                return Fixed(d, prec(2), true) + " %";
            }
            case 'D':
            case 'd': {
                if (!integer) break;
                Decimal d = n.Exact();
                std::string s = d.IntegerDigits();
                if (s.empty()) s = "0";
                // Pads before the sign is added, so -5 under "D3" is "-005". Without a precision
                // the value -1 adds nothing.
                if (static_cast<int>(s.size()) < precision) s.insert(0, precision - s.size(), '0');
                return Sign(d) + s;
            }
            case 'X':
            case 'x':
                if (!integer) break;
                return Hex(n, std::max(precision, 0), pattern[0] == 'X');
            case 'G':
            case 'g': {
                if (precision <= 0) return DefaultText(n);
                Decimal d = n.Exact();
                d.RoundAt(precision);
                // The precision is also the exponent limit: 1234 under "G2" rounds to "12" with
                // exponent 3 and prints "1.2E+03".
                return General(d, precision, -4);
            }
            case 'R':
            case 'r':
                // Keeps every digit needed to read the same value back, even beyond the 7 or 15 of
                // the default text; the exponent limits match the default ones.
                if (n.kind == Number::Kind::Float) return General(ShortestFloat(n.f), 7, -4);
                if (n.kind == Number::Kind::Double) return General(ShortestDouble(n.value), 15, -5);
                return DefaultText(n);
            default:
                break;
        }
        return DefaultText(n);  // unknown or not for this type
    }
    // Single letters were taken as specifiers above, so "s" alone gives the default text while
    // "ss" arrives here.
    if (IsTimePattern(pattern)) return FormatTime(n.value, pattern);
    if (HasPlaceholder(pattern)) return FormatCustom(n.Exact(), pattern);
    return DefaultText(n);
}

Number ToNumber(std::int64_t v) {
    Number n{Number::Kind::Integer};
    n.i = v;
    n.value = static_cast<double>(v);
    return n;
}
Number ToNumber(std::uint64_t v) {
    Number n{Number::Kind::Integer};
    n.u = v;
    n.isUnsigned = true;
    n.value = static_cast<double>(v);
    return n;
}
Number ToNumber(double v) {
    Number n{Number::Kind::Double};
    n.value = v;
    return n;
}
Number ToNumber(float v) {
    Number n{Number::Kind::Float};
    n.f = v;
    // Widening a float to double is exact, so Exact() yields the true value of the float.
    n.value = v;
    return n;
}

std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte letter counts
    // once when padding is computed.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

[[noreturn]] void FormatError(const std::string& what, std::string_view format) {
    throw Exception("Format error: " + what + " in \"" + std::string(format) + "\"");
}

bool ParseInt(std::string_view s, int& out) {
    // Seven characters cannot overflow an int. The whole text must be consumed, so "1x" fails; a
    // leading minus is accepted for alignments, a leading plus is not.
    if (s.empty() || s.size() > 7) return false;
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string FormatValue(const FormatArg& value, std::string_view pattern) {
    return std::visit(
        [&](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            // Strings and bools ignore the pattern. Vectors apply it to each component, with "F2"
            // when it is empty, giving "(1.00, 2.00, 3.00)".
            if constexpr (std::is_same_v<T, std::string>) {
                return v;
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, Vector3>) {
                std::string_view s = pattern.empty() ? std::string_view("F2") : pattern;
                return "(" + FormatNumber(ToNumber(v.x), s) + ", " + FormatNumber(ToNumber(v.y), s) + ", " +
                       FormatNumber(ToNumber(v.z), s) + ")";
            } else if constexpr (std::is_same_v<T, Vector2>) {
                std::string_view s = pattern.empty() ? std::string_view("F2") : pattern;
                return "(" + FormatNumber(ToNumber(v.x), s) + ", " + FormatNumber(ToNumber(v.y), s) + ")";
            } else {
                return FormatNumber(ToNumber(v), pattern);
            }
        },
        value);
}

std::string FormatArgs(std::string_view format, const std::vector<FormatArg>& args) {
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c == '}') {
            if (i + 1 < format.size() && format[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            FormatError("unmatched '}' at " + std::to_string(i), format);
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // An item ends at the first '}', even one inside quotes in the pattern. FormatError does
        // not return, so the code after each check may rely on it.
        std::size_t close = format.find('}', i + 1);
        if (close == std::string_view::npos) FormatError("unclosed '{' at " + std::to_string(i), format);
        std::string_view item = format.substr(i + 1, close - i - 1);
        // Splits at the first colon only, so "{0:mm:ss}" keeps "mm:ss" as its pattern.
        std::size_t colon = item.find(':');
        std::string_view head = item.substr(0, colon);
        std::string_view pattern = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
        if (head.find('{') != std::string_view::npos || pattern.find('{') != std::string_view::npos)
            FormatError("'{' inside the item at " + std::to_string(i), format);
        std::size_t comma = head.find(',');
        int index = 0;
        if (!ParseInt(TrimView(head.substr(0, comma)), index) || index < 0)
            FormatError("bad index at " + std::to_string(i), format);
        if (index >= static_cast<int>(args.size()))
            FormatError("index " + std::to_string(index) + " has no argument (" + std::to_string(args.size()) +
                            " given)",
                        format);
        int align = 0;
        if (comma != std::string_view::npos) {
            if (!ParseInt(TrimView(head.substr(comma + 1)), align) || std::abs(align) > 100000)
                FormatError("bad alignment at " + std::to_string(i), format);
        }
        std::string text = FormatValue(args[index], pattern);
        std::size_t width = static_cast<std::size_t>(std::abs(align));
        std::size_t len = CodePoints(text);
        // The width is a minimum and longer text is not cut. A positive alignment pads on the
        // left, a negative one on the right: 2.5 under "{0,6:F1}" gets three spaces in front.
        if (len < width) {
            if (align > 0)
                out.append(width - len, ' ');
            out += text;
            if (align < 0) out.append(width - len, ' ');
        } else {
            out += text;
        }
        i = close + 1;
    }
    return out;
}

// These give the same text as an empty pattern in FormatValue, so "{0}" and ToString agree.
std::string ToString(float v) { return DefaultFloat(v); }
std::string ToString(double v) { return DefaultDouble(v); }
std::string ToString(int v) { return std::to_string(v); }
std::string ToString(std::int64_t v) { return std::to_string(v); }
std::string ToString(bool v) { return v ? "True" : "False"; }

}  // namespace engine
