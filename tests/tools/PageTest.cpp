// The page's build steps (tools/web/page.py): the content it packs and the font it cuts must
// read exactly as what they were made from.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "ToolRun.h"
#include "engine/assets/Content.h"
#include "engine/assets/ContentDigest.h"
#include "engine/render/GlyphAtlas.h"
#include "game/ashgrove/GameTypes.h"

namespace {

namespace fs = std::filesystem;
using tooltest::Execute;
using tooltest::Quoted;

// Each test runs the page tool as a shell command, writes into a temporary folder and checks the
// result against the input. Shipped JSON is compared by parsed value and by digest, small
// handwritten documents byte for byte, and the font through the atlas it bakes. Page puts the
// interpreter and the script in front of the subcommand's words and quotes only the script, so
// callers pass their own paths through Quoted.
std::string Page(const std::string& words) {
    return std::string(ASHGROVE_PYTHON) + " " + Quoted(ASHGROVE_PAGE_TOOL) + " " + words;
}

// Every level, template and asset the game ships, packed, reads as the same JSON and loads.
TEST(PageTest, ThePackedContentIsTheShippedContentWithoutItsSpacing) {
    const char* content = ASHGROVE_CONTENT_DIR;
    tooltest::TempDir out;
    auto run = Execute(Page("content " + Quoted(content) + " " + Quoted(out.Path())));
    ASSERT_EQ(run.code, 0) << run.out;

    int files = 0;
    std::uintmax_t before = 0, after = 0;
    for (const auto& entry : fs::recursive_directory_iterator(content)) {
        if (!entry.is_regular_file()) continue;
        const fs::path packed = out.Path() / fs::relative(entry.path(), content);
        // The packed tree mirrors the content's relative paths but holds JSON alone, so any other
        // file must be absent from it.
        if (entry.path().extension() != ".json") {
            EXPECT_FALSE(fs::exists(packed)) << packed << " is not read by the game";
            continue;
        }
        ++files;
        // Stops here because ReadFile gives an empty string for a missing file, and parsing that
        // would throw instead of naming the path.
        ASSERT_TRUE(fs::exists(packed)) << packed;
        // Comparing parsed values ignores spacing and also how a number is spelled, so 1.50 equals
        // 1.5 here; the exact spelling is held by the next test.
        EXPECT_EQ(nlohmann::json::parse(tooltest::ReadFile(packed)),
                  nlohmann::json::parse(tooltest::ReadFile(entry.path())))
            << entry.path();
        before += entry.file_size();
        after += fs::file_size(packed);
    }
    // Without a lower bound, an empty or wrong content folder would pass the loop with nothing
    // compared.
    EXPECT_GT(files, 20);
    // At least a tenth must be saved: 1000 bytes of JSON have to pack into fewer than 900.
    EXPECT_LT(after, before * 9 / 10);

    game::RegisterGameTypes();
    std::string error;
    auto packedContent = engine::Content::Open(out.Path(), error);
    ASSERT_TRUE(packedContent) << error;
    EXPECT_TRUE(packedContent->Validate(error)) << error;

    // A game played on the packed content (the page's) replays on the shipped one.
    std::uint64_t shipped = 0, packed = 0;
    // Both digests start at zero, so a failed call has to end the test; two failures would
    // otherwise compare as equal.
    ASSERT_TRUE(engine::ContentDigest(content, shipped, error)) << error;
    ASSERT_TRUE(engine::ContentDigest(out.Path(), packed, error)) << error;
    EXPECT_EQ(shipped, packed);
}

struct Packing {
    const char* name;
    const char* text;
    const char* packed;  // empty: refused
};

// Spacing goes only between tokens: texts keep theirs, numbers stay as written.
TEST(PageTest, PackingLeavesOutSpacingBetweenTokensOnly) {
    // In EscapedQuotes the escaped quote does not end the text, while the quote after the two
    // backslashes does; misreading either would strip or keep the wrong spaces. A repeated key is
    // refused, since a parsed object would hold just one of its values.
    const Packing cases[] = {
        {"Spacing", "{ \"a\" : [ 1 , 2 ],\n\t\"b\": {} }\n", "{\"a\":[1,2],\"b\":{}}"},
        {"TextsKeepTheirs", "{\"label\": \"+0.3 s  BULLET\\tRANGE\"}",
         "{\"label\":\"+0.3 s  BULLET\\tRANGE\"}"},
        {"EscapedQuotes", "{\"say\": \"a \\\" b \\\\\", \"c\": 1}",
         "{\"say\":\"a \\\" b \\\\\",\"c\":1}"},
        {"NumbersAsWritten", "{\"x\": 1.50, \"y\": -2e-3, \"z\": 10.0}",
         "{\"x\":1.50,\"y\":-2e-3,\"z\":10.0}"},
        {"Letters", "{\"name\": \"Ærø café\"}", "{\"name\":\"Ærø café\"}"},
        {"DuplicateKey", "{\"a\": 1, \"a\": 2}", ""},
        {"Broken", "{\"a\": ", ""},
    };
    for (const Packing& c : cases) {
        SCOPED_TRACE(c.name);
        tooltest::TempDir dir;
        tooltest::WriteFile(dir.Path() / "in/scenes/Level.json", c.text);
        auto run = Execute(
            Page("content " + Quoted(dir.Path() / "in") + " " + Quoted(dir.Path() / "out")));
        // A refusal needs both a failing exit code and the file's relative path in the output, so
        // that a broken level can be found.
        if (c.packed[0] == '\0') {
            EXPECT_NE(run.code, 0);
            EXPECT_NE(run.out.find("scenes/Level.json"), std::string::npos) << run.out;
            continue;
        }
        ASSERT_EQ(run.code, 0) << run.out;
        EXPECT_EQ(tooltest::ReadFile(dir.Path() / "out/scenes/Level.json"), c.packed);
    }
}

// A file gone from the content is gone from the packed copy at the next build.
TEST(PageTest, PackingAgainDropsWhatTheContentNoLongerHas) {
    tooltest::TempDir dir;
    tooltest::WriteFile(dir.Path() / "in/a.json", "{}");
    tooltest::WriteFile(dir.Path() / "in/b.json", "[]");
    // Both runs use this same command and output folder, so the second one meets the first one's
    // files.
    const std::string pack =
        Page("content " + Quoted(dir.Path() / "in") + " " + Quoted(dir.Path() / "out"));
    ASSERT_EQ(Execute(pack).code, 0);
    fs::remove(dir.Path() / "in/b.json");
    ASSERT_EQ(Execute(pack).code, 0);
    EXPECT_TRUE(fs::exists(dir.Path() / "out/a.json"));
    EXPECT_FALSE(fs::exists(dir.Path() / "out/b.json"));
}

// The cut font bakes the very atlas the whole one does, letter for letter.
TEST(PageTest, TheCutFontBakesTheSameAtlas) {
    // Execute goes through a shell, which makes its builtin "command -v" usable; a non-zero code
    // means the program is not on the path.
    if (Execute("command -v pyftsubset").code != 0) GTEST_SKIP() << "pyftsubset is not installed";
    tooltest::TempDir dir;
    const fs::path cut = dir.Path() / "font.ttf";
    auto run = Execute(Page("font " + Quoted(engine::render::kDefaultFont) + " " + Quoted(cut)));
    ASSERT_EQ(run.code, 0) << run.out;
    EXPECT_LT(fs::file_size(cut), fs::file_size(engine::render::kDefaultFont) / 10);

    engine::render::GlyphAtlas whole, part;
    ASSERT_TRUE(whole.Load(engine::render::kDefaultFont));
    ASSERT_TRUE(part.Load(cut.string()));
    // Compared inside EXPECT_TRUE so that a mismatch does not print both pixel buffers.
    EXPECT_TRUE(whole.Pixels() == part.Pixels());
    std::string every;
    for (int c = 32; c < 127; ++c) every += static_cast<char>(c);
    // Code points from 0xA0 to 0xFF take two bytes in UTF-8: 0xE9 becomes 0xC3 then 0xA9. With the
    // printable ASCII above, that makes 191 characters.
    for (char32_t c = 0xA0; c <= 0xFF; ++c) {
        every += static_cast<char>(0xC0 | (c >> 6));
        every += static_cast<char>(0x80 | (c & 0x3F));
    }
    EXPECT_EQ(whole.Measure(every, 32.0f), part.Measure(every, 32.0f));
    engine::render::TextBox box;
    // The narrow box with wrapping makes the text break into lines, so differing advances would
    // also show up as moved quads.
    box.extent = {400.0f, 400.0f};
    box.wrap = true;
    std::vector<engine::render::GlyphQuad> a, b;
    whole.Layout(every, box, a);
    part.Layout(every, box, b);
    // The loop indexes b by a's size, so unequal counts must stop the test first.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].min, b[i].min) << i;
        EXPECT_EQ(a[i].uvMax, b[i].uvMax) << i;
    }
}

}  // namespace
