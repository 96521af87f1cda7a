// A content folder's digest names what the game reads: the same for the same tokens however
// they are spaced, another for any change the game would see.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "engine/assets/ContentDigest.h"
#include "tests/support/ContentFolderTest.h"

namespace {

// Works on a real folder under `root`, which a test fills with Write.
class ContentDigestTest : public testsupport::ContentFolderTest {
  protected:
    // Reads the folder afresh on each call, so two calls around a change can be compared. A
    // failure is reported but does not stop the test.
    std::uint64_t DigestNow() {
        std::uint64_t digest = 0;
        std::string error;
        EXPECT_TRUE(engine::ContentDigest(root, digest, error)) << error;
        return digest;
    }
};

// One edit of the folder, and whether the digest must survive it.
struct Change {
    const char* name;
    std::function<void()> apply;
    bool sameDigest;
};

TEST_F(ContentDigestTest, OnlyWhatTheGameReadsChangesTheDigest) {
    // A text with an escaped quote and spacing after it, which is the text's own.
    const char* level =
        "{\n  \"objects\": [\n    {\"name\": \"Gate \\\"  A\", \"speed\": 1.5}\n  ]\n}\n";
    // Returns the write as a function to run later, since the folder is wiped and refilled before
    // each case. The texts are literals, so the captured pointer stays good.
    auto writeMain = [this](const char* text) {
        return [this, text] { Write("scenes/Main.json", text); };
    };
    const Change changes[] = {
        {"Respaced", writeMain(R"({"objects":[{"name":"Gate \"  A","speed":1.5}]})"), true},
        {"NotesBesideIt", [this] { Write("scenes/README.md", "notes"); }, true},
        {"SpacingInAText", writeMain(R"({"objects": [{"name": "Gate \" A", "speed": 1.5}]})"),
         false},
        {"ANumberWrittenOtherwise",
         writeMain(R"({"objects": [{"name": "Gate \"  A", "speed": 1.50}]})"), false},
        {"AnotherFile", [this] { Write("templates/Crate.json", "{}"); }, false},
        {"ARenamedFile",
         [this, level] {
             // The same text under another path must count as a change, so paths are part of the
             // digest.
             std::filesystem::remove(root / "scenes/Main.json");
             Write("scenes/Other.json", level);
         },
         false},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        // Files added by an earlier case go, so each one starts from the same two files.
        std::filesystem::remove_all(root);
        Write("scenes/build.json", R"({"scenes": ["Main"]})");
        Write("scenes/Main.json", level);
        const std::uint64_t before = DigestNow();
        change.apply();
        // 1.5 and 1.50 are equal as numbers but differ as tokens, so that case expects another
        // digest.
        EXPECT_EQ(DigestNow() == before, change.sameDigest);
    }
}

// The error has to carry the folder's name, so whoever reads it knows which path was wrong.
TEST_F(ContentDigestTest, AMissingFolderIsNamed) {
    std::uint64_t digest = 0;
    std::string error;
    EXPECT_FALSE(engine::ContentDigest(root / "missing", digest, error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
