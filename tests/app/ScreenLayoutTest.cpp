/*
 * Runs the game at several screen sizes, has it print its screen layout as JSON, and checks that
 * texts and buttons are placed where a player can read and press them. A Screen is turned into a
 * command line by Dump, which runs it through StandardOutput and parses the single line that comes
 * back. ExpectLaidOut then tests the geometry of the whole dump, and Find picks out the elements a
 * test wants by name. Every dump comes from a run of its own with a data folder emptied
 * beforehand, so no test depends on another.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace {

// The standard output of one run (its event lines go to the standard error).
std::string StandardOutput(const std::string& args, int& code) {
    std::string command = std::string(ASHGROVE_EXE) + " " + args + " 2>/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    // `code` is left as the caller set it, which is why Dump starts it at -1.
    if (!pipe) return out;
    // A line longer than the buffer arrives in several pieces, which are joined again in `out`.
    std::array<char, 4096> buffer{};
    while (std::fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    int status = pclose(pipe);
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

struct Box {
    double x, y, w, h;
    // The comparisons are strict, so boxes that only touch do not overlap: one from 0 to 10 and
    // one starting at 10 are apart.
    bool Overlaps(const Box& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
};

Box RectOf(const nlohmann::json& element) {
    const auto& r = element.at("rect");
    return {r[0].get<double>(), r[1].get<double>(), r[2].get<double>(), r[3].get<double>()};
}

struct Screen {
    const char* name;
    int width, height;
    const char* safe;  // --safe-area, or empty
};

// One dump of the game screen as the bot plays, parsed; a failure names what went wrong.
nlohmann::json Dump(const Screen& s, const std::string& more) {
    const auto data = std::filesystem::temp_directory_path() /
                      ("ashgrove-layout-" + std::to_string(::getpid()) + "-" + s.name);
    std::filesystem::remove_all(data);
    std::string args = "--ui-dump --bot --seconds 6 --size " + std::to_string(s.width) + "x" +
                       std::to_string(s.height) + " --data-dir " + data.string() + " " + more;
    if (*s.safe) args += std::string(" --safe-area ") + s.safe;
    int code = -1;
    const std::string out = StandardOutput(args, code);
    std::filesystem::remove_all(data);
    EXPECT_EQ(code, 0) << out;
    // The first line break must also be the last character. Empty output passes this check, since
    // both sides are then the largest size_t, but it parses to a discarded value that
    // ExpectLaidOut refuses.
    EXPECT_EQ(out.find('\n'), out.size() - 1) << "not one line: " << out;
    return nlohmann::json::parse(out, nullptr, false);
}

class ScreenLayoutTest : public testing::TestWithParam<Screen> {
  protected:
    // Every button and text inside the safe area, no two buttons overlapping, no letters
    // under 12 pixels high.
    void ExpectLaidOut(const nlohmann::json& dump, const std::string& what) {
        // A failed ASSERT leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
        ASSERT_FALSE(dump.is_discarded()) << what;
        const double w = dump["size"][0], h = dump["size"][1];
        EXPECT_EQ(w, GetParam().width);
        EXPECT_EQ(h, GetParam().height);
        const auto& safe = dump["safe"];
        // These are distances from the edges, not coordinates. With 141 at the top and 102 at the
        // bottom of a screen 2532 high, an element must lie between 141 and 2430, give or take the
        // slack.
        const double top = safe[0], right = safe[1], bottom = safe[2], left = safe[3];
        std::vector<std::pair<std::string, Box>> buttons;
        for (const auto& e : dump["elements"]) {
            const std::string name = e["name"], kind = e["kind"];
            // Images may reach past the safe area and lie under buttons, so they are not measured.
            if (kind == "image") continue;
            const Box r = RectOf(e);
            SCOPED_TRACE(what + ": " + kind + " " + name);
            constexpr double kSlack = 0.5;  // rounding of the dump
            EXPECT_GE(r.x, left - kSlack);
            EXPECT_GE(r.y, top - kSlack);
            EXPECT_LE(r.x + r.w, w - right + kSlack);
            EXPECT_LE(r.y + r.h, h - bottom + kSlack);
            if (kind == "text") {
                EXPECT_GE(e["size"].get<double>(), 12.0) << e["text"];
            }
            if (kind != "button") continue;
            // Comparing each button with those before it covers every pair once.
            for (const auto& [other, box] : buttons)
                EXPECT_FALSE(r.Overlaps(box)) << "overlaps " << other;
            buttons.emplace_back(name, r);
        }
    }
    // The result points into `dump` and is good only while that lives; it is the first element of
    // that name, or null.
    static const nlohmann::json* Find(const nlohmann::json& dump, const std::string& name) {
        for (const auto& e : dump["elements"])
            if (e["name"] == name) return &e;
        return nullptr;
    }
};

TEST_P(ScreenLayoutTest, TheGameScreenKeepsInsideTheSafeAreaWithThePauseButtonOnIt) {
    const nlohmann::json dump = Dump(GetParam(), "");
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(dump, "game screen"));
    const nlohmann::json* pause = Find(dump, "PauseButton");
    ASSERT_NE(pause, nullptr) << dump.dump();
    EXPECT_EQ((*pause)["kind"], "button");
    EXPECT_NE(Find(dump, "RestartButton"), nullptr);
    // A finger needs 44 CSS pixels; a phone in portrait is some 375 CSS pixels across, a
    // tablet 768.
    const int w = GetParam().width, h = GetParam().height;
    if (h > w) {
        // At 720x1280 the height is over 1.7 times the width, so it counts as a phone and the
        // button needs 44 * 720 / 375 = 84.48 pixels. At 768x1024 it counts as a tablet and needs
        // 44.
        const double cssWidth = h >= 1.7 * w ? 375.0 : 768.0;
        const Box r = RectOf(*pause);
        EXPECT_GE(std::min(r.w, r.h), 44.0 * w / cssWidth);
    }
}

// The bot pauses two seconds into play and stays a minute: the dump shows the pause panel.
TEST_P(ScreenLayoutTest, ThePausePanelKeepsInsideTheSafeAreaWithItsButtonsApart) {
    const nlohmann::json dump = Dump(GetParam(), "--pause-at 2 --seconds 10");
    ASSERT_NO_FATAL_FAILURE(ExpectLaidOut(dump, "pause panel"));
    for (const char* name : {"ResumeButton", "QuitButton", "Switch"})
        EXPECT_NE(Find(dump, name), nullptr) << name << " in " << dump.dump();
    for (const char* text : {"PAUSED", "SOUND", "MUSIC", "VOLUME", "VIBRATION", "RESUME"}) {
        bool shown = false;
        // Elements without a text give an empty string here instead of throwing.
        for (const auto& e : dump["elements"]) shown |= e.value("text", "") == text;
        EXPECT_TRUE(shown) << text << " in " << dump.dump();
    }
}

// The name ends up in the test's name, where only letters, digits and underscores are allowed, and
// in Dump's data folder, so each must be unique.
INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayoutTest,
                         testing::Values(Screen{"Phone720x1280", 720, 1280, ""},
                                         Screen{"Phone1080x1920", 1080, 1920, ""},
                                         Screen{"NotchedPhone1170x2532", 1170, 2532, "141,0,102,0"},
                                         Screen{"Landscape1920x1080", 1920, 1080, ""},
                                         Screen{"Tablet768x1024", 768, 1024, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
