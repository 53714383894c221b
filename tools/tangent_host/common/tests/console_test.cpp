// What the console writes for progress, warnings and errors, live and plain;
// and the float text of the rows, which must read back to the same float.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "tools/tangent_host/common/console.h"
#include "tools/tangent_host/main/row_writers.h"

namespace {

using tangent_host::Console;
using tangent_host::FormatFloat;

// Runs say on a console over a temporary file and returns the bytes it wrote. The caller picks
// live or plain, so no test needs a real terminal.
std::string Written(bool live, void (*say)(Console&)) {
    std::FILE* stream = std::tmpfile();
    Console console(stream, live);
    say(console);
    std::fflush(stream);
    // After the writes the file position is the end of the file, so ftell gives the length; it has
    // to be read before the rewind.
    std::string text(static_cast<std::size_t>(std::ftell(stream)), '\0');
    std::rewind(stream);
    const std::size_t read = std::fread(text.data(), 1, text.size(), stream);
    std::fclose(stream);
    text.resize(read);
    return text;
}

void SayEverything(Console& console) {
    console.Progress("Calculating triangle tangents for a", 0);
    console.Progress("Calculating vertex tangents for a", 50);
    // The error comes between two reports, while a live console still has an unfinished progress
    // line on the screen.
    console.Error("mesh 'a': bad");
    console.Progress("Finished calculating tangents for a", 100);
    console.Progress("", 0);
}

TEST(Console, RewritesOneLineOnATerminalAndClearsItBeforeOtherText) {
    // Live reports end without a newline, and each is preceded by a carriage return and an erase
    // of the line. The error does the same before its own text, and the closing empty report only
    // erases.
    EXPECT_EQ(Written(true, SayEverything),
              "\r\x1b[K  0% Calculating triangle tangents for a"
              "\r\x1b[K 50% Calculating vertex tangents for a"
              "\r\x1b[Ktangent-host: error: mesh 'a': bad\n"
              "\r\x1b[K100% Finished calculating tangents for a"
              "\r\x1b[K");
}

TEST(Console, PrintsALineEachElsewhereAndNothingForTheClosingReport) {
    EXPECT_EQ(Written(false, SayEverything),
              "tangent-host:   0% Calculating triangle tangents for a\n"
              "tangent-host:  50% Calculating vertex tangents for a\n"
              "tangent-host: error: mesh 'a': bad\n"
              "tangent-host: 100% Finished calculating tangents for a\n");
}

// A long run reports often; plain output keeps a line for each further
// tenth of the way and for each new text.
void SayEveryPercent(Console& console) {
    for (unsigned percent = 0; percent <= 100; ++percent) {
        // These 101 reports should leave 11 plain lines, for 0, 10 and so on up to 100.
        console.Progress("Converting texels", static_cast<std::uint8_t>(percent));
    }
    console.Progress("", 0);
    // After the closing report the same text at 0 gets a line again. The step to 5 is under a
    // tenth and gets none, while "Other" at 5 does because its text is new.
    console.Progress("Converting texels", 0);
    console.Progress("Converting texels", 5);
    console.Progress("Other", 5);
}

TEST(Console, PrintsPlainProgressATenthOfTheWayAtATime) {
    std::string expected;
    for (unsigned percent = 0; percent <= 100; percent += 10) {
        char line[64];
        std::snprintf(line, sizeof line, "tangent-host: %3u%% Converting texels\n", percent);
        expected += line;
    }
    expected += "tangent-host:   0% Converting texels\n";
    expected += "tangent-host:   5% Other\n";
    EXPECT_EQ(Written(false, SayEveryPercent), expected);
}

void SayControlCharacters(Console& console) {
    console.Progress("for a\nb\x1b[2J", 0);
    console.Warning("mesh 'a\tb\rc': odd");
    console.Error("mesh 'a\x7f': bad");
}

TEST(Console, EscapesControlCharactersSoEveryTextStaysOneLine) {
    // Newline, tab and carriage return become their letter escapes, other control characters \x
    // and two hex digits. The delete character, 0x7f, counts as one although it lies above the
    // printable range.
    EXPECT_EQ(Written(false, SayControlCharacters),
              "tangent-host:   0% for a\\nb\\x1b[2J\n"
              "tangent-host: warning: mesh 'a\\tb\\rc': odd\n"
              "tangent-host: error: mesh 'a\\x7f': bad\n");
}

TEST(FormatFloat, KeepsSignedZerosAndNamesNonFiniteValues) {
    EXPECT_EQ(FormatFloat(0.0f), "0");
    EXPECT_EQ(FormatFloat(-0.0f), "-0");
    // Nine significant digits are enough to tell any two floats apart, hence the trailing 1.
    EXPECT_EQ(FormatFloat(0.1f), "0.100000001");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::infinity()), "inf");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(FormatFloat(std::numeric_limits<float>::quiet_NaN()), "nan");
    EXPECT_EQ(FormatFloat(-std::numeric_limits<float>::quiet_NaN()), "-nan");
}

TEST(FormatFloat, ReadsBackToTheSameBits) {
    // Among these are the largest finite float, the smallest normal and the smallest subnormal
    // one, and the neighbour just below 1. 16777217 is 2^24 + 1, which a float cannot hold, so the
    // value tested is 16777216.
    const float values[] = {1.0f / 3.0f, -0.70710677f, 16777217.0f, 3.4028235e38f,
                            1.17549435e-38f, 1.4e-45f, 0.99999994f, 1e-5f};
    for (const float value : values) {
        const std::string text = FormatFloat(value);
        // Bits are compared rather than values, since == would accept a zero that had lost its
        // sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(text.c_str(), nullptr)),
                  std::bit_cast<std::uint32_t>(value))
            << text;
    }
    // a sweep across the exponents and mantissas
    for (std::uint32_t bits = 0x00000001u; bits < 0x7F800000u; bits += 0x00B504F3u) {
        // The step is larger than the 0x00800000 patterns of one exponent, so each of the 181
        // values has another exponent than the one before. The sweep stops below 0x7F800000, which
        // is infinity, and covers positive values only.
        const float value = std::bit_cast<float>(bits);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(std::strtof(FormatFloat(value).c_str(), nullptr)),
                  bits);
    }
}

}  // namespace
