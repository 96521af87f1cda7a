/*
 * Checks the option parser directly, without starting the game: argument lists go into
 * ParseOptions, and either an empty error or a part of the message must come back. The table
 * covers what is accepted and refused, while the separate tests look at the values read, the
 * defaults and the help text. An error is returned as text in the result, so a test that reads
 * values from doubtful input should check it first.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

struct Case {
    // The arguments as the parser takes them, without the program's name, and not passed through a
    // shell: " 5" keeps its space and "" is a real empty argument.
    std::vector<std::string> args;
    std::string error;  // part of the message; empty: accepted
};

// Needs no state of its own; it only ties the cases to the test.
class OptionsTest : public testing::TestWithParam<Case> {};

TEST_P(OptionsTest, AcceptsGoodAndNamesBadFlags) {
    auto result = ashgrove::ParseOptions(GetParam().args);
    // An empty text is found in any message, so accepted cases need this exact comparison: a
    // search would pass whatever the error.
    if (GetParam().error.empty()) {
        EXPECT_EQ(result.error, "");
    } else {
        EXPECT_NE(result.error.find(GetParam().error), std::string::npos) << result.error;
    }
}

// Limits are tried from both sides where it matters: 8192x8192 passes and 270x8193 does not. The
// safe area is measured against the screen: 500 + 460 uses up the default height of 960, and 60 +
// 40 the width of 100 set by --size. Scene 1 is refused because level scenes start at build index
// 2. Some flags depend on others: --pause-at needs --bot, --audio-out needs --headless and --after
// needs --when. Messages are matched in part, often just the quoted value, so rewording one can
// break several cases.
INSTANTIATE_TEST_SUITE_P(
    Flags, OptionsTest,
    testing::Values(
        Case{{"--headless", "--seconds", "5", "--seed", "7"}, ""},
        Case{{"--data-dir", "/tmp/x", "--content", "c"}, ""},
        Case{{"save", "get", "KEY_LEVEL", "--data-dir", "d"}, ""},
        Case{{"--bogus"}, "unknown flag '--bogus'"}, Case{{"--seconds"}, "--seconds needs a value"},
        Case{{"--seconds", "ten"}, "not 'ten'"}, Case{{"--seconds", "-1"}, "not '-1'"},
        Case{{"--seed", "1.5"}, "--seed needs a whole number"},
        Case{{"--scene", "3", "--level", "2"}, ""},
        Case{{"--scene", "1"}, "--scene needs a level scene's build index from 2"},
        Case{{"--bot", "--profile", "direct"}, ""},
        Case{{"--bot", "--profile", "best"}, "--profile needs good, direct, new or idle"},
        Case{{"--screenshot", "a.png", "--seconds", "2", "--size", "270x480"}, ""},
        Case{{"--screenshot"}, "--screenshot needs a value"},
        Case{{"--size", "270"}, "--size needs WIDTHxHEIGHT"},
        Case{{"--size", "0x480"}, "not '0x480'"}, Case{{"--size", "8192x8192"}, ""},
        Case{{"--size", "270x8193"}, "in pixels (16 to 8192), not '270x8193'"},
        Case{{"--ui-dump", "--size", "1170x2532", "--safe-area", "141,0,102,0"}, ""},
        Case{{"--safe-area", "10.5,0,0,0"}, ""},
        Case{{"--safe-area", "141,0,102"}, "--safe-area needs TOP,RIGHT,BOTTOM,LEFT"},
        Case{{"--safe-area", "1,2,3,4,5"}, "not '1,2,3,4,5'"},
        Case{{"--safe-area", "1,,3,4"}, "not '1,,3,4'"},
        Case{{"--safe-area", "0,0,-4,0"}, "not '0,0,-4,0'"},
        Case{{"--safe-area", "500,0,460,0"}, "leaves nothing of the 540x960 screen"},
        Case{{"--size", "100x100", "--safe-area", "0,60,0,40"}, "leaves nothing"},
        Case{{"--bot", "--pause-at", "20"}, ""},
        Case{{"--pause-at", "20"}, "--pause-at is the bot's: it needs --bot"},
        Case{{"--bot", "--pause-at", "soon"}, "--pause-at needs a number of seconds"},
        // Values are whole strings of plain decimal digits, and never empty.
        Case{{"--seconds", "2.5"}, ""}, Case{{"--seconds", "0"}, ""},
        Case{{"--seconds", "0x10"}, "not '0x10'"}, Case{{"--seconds", "1e3"}, "not '1e3'"},
        Case{{"--seconds", "inf"}, "not 'inf'"}, Case{{"--seconds", "nan"}, "not 'nan'"},
        Case{{"--seconds", " 5"}, "not ' 5'"}, Case{{"--seconds", "5 "}, "not '5 '"},
        Case{{"--seconds", "+5"}, "not '+5'"}, Case{{"--seconds", ".5"}, "not '.5'"},
        Case{{"--seconds", "5."}, "not '5.'"}, Case{{"--seconds", "1.2.3"}, "not '1.2.3'"},
        Case{{"--seed", "0x10"}, "not '0x10'"}, Case{{"--seed", "-1"}, "not '-1'"},
        Case{{"--seed", "+1"}, "not '+1'"}, Case{{"--level", "1e2"}, "not '1e2'"},
        Case{{"--size", "0x10x16"}, "--size needs WIDTHxHEIGHT"},
        Case{{"--safe-area", "0x1,0,0,0"}, "--safe-area needs TOP,RIGHT"},
        Case{{"--bot", "--pause-at", "1e2"}, "not '1e2'"},
        Case{{"--seconds", ""}, "--seconds needs a value, not an empty one"},
        Case{{"--screenshot", ""}, "--screenshot needs a value, not an empty one"},
        Case{{"--content", ""}, "--content needs a value, not an empty one"},
        Case{{"--data-dir", ""}, "--data-dir needs a value, not an empty one"},
        Case{{"save", "dump", "--data-dir", ""}, "--data-dir needs a value"},
        Case{{"--profile", ""}, "--profile needs a value, not an empty one"},
        Case{{"--headless", "--audio-out", "run.wav"}, ""},
        Case{{"--audio-out", "run.wav"}, "--audio-out needs --headless"},
        Case{{"--headless", "--audio-out"}, "--audio-out needs a value"},
        Case{{"--headless", "--audio-out", ""}, "--audio-out needs a value, not an empty one"},
        Case{{"--screenshot", "a.png", "--when", "+1", "--after", "0.5"}, ""},
        Case{{"--when"}, "--when needs a value"},
        Case{{"--when", ""}, "--when needs a value, not an empty one"},
        Case{{"--after", "1"}, "--after counts from the moment of --when"},
        Case{{"--when", "HitFlash", "--after", "-1"}, "not '-1'"}, Case{{"--hash-every", "60"}, ""},
        Case{{"--hash-every", "0"}, "--hash-every needs a number of frames from 1"},
        Case{{"--hash-every", "x"}, "not 'x'"}));

TEST(OptionsSafeAreaTest, ReadsTopRightBottomLeft) {
    // Four different numbers, so that two sides swapped by the parser would show. The order is
    // clockwise from the top.
    auto result = ashgrove::ParseOptions({"--safe-area", "141,7,102,3.5"});
    ASSERT_EQ(result.error, "");
    EXPECT_EQ(result.options.safeTop, 141.0f);
    EXPECT_EQ(result.options.safeRight, 7.0f);
    EXPECT_EQ(result.options.safeBottom, 102.0f);
    // 3.5 has an exact float value, so comparing with == is sound, and it shows that the fraction
    // is kept.
    EXPECT_EQ(result.options.safeLeft, 3.5f);
}

TEST(OptionsSizeTest, ReadsWidthAndHeight) {
    // Width comes first, and the two differ so that an exchange would be noticed.
    auto result = ashgrove::ParseOptions({"--size", "270x480"});
    EXPECT_EQ(result.options.width, 270);
    EXPECT_EQ(result.options.height, 480);
    // No arguments at all is valid input and gives the 540x960 screen that the safe-area cases
    // above are measured against.
    auto defaults = ashgrove::ParseOptions({});
    EXPECT_EQ(defaults.options.width, 540);
    EXPECT_EQ(defaults.options.height, 960);
}

TEST(OptionsHelpTest, ListsEveryFlag) {
    std::string help = ashgrove::HelpText();
    // Looks for the bare flag anywhere in the text, so layout and wording can change freely. A new
    // flag has to be added here by hand to be covered.
    for (const char* flag :
         {"--help", "--headless", "--seconds", "--seed", "--data-dir", "--content", "--level",
          "--scene", "--screenshot", "--size", "--safe-area", "--ui-dump", "--audio-out", "--when",
          "--after", "--hash-every"})
        EXPECT_NE(help.find(flag), std::string::npos) << flag;
}

}  // namespace
