// Games recorded with --record and played back with --replay by the real program.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "app/Replay.h"
#include "engine/input/InputRecording.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int code = -1;  // the exit code; -1 when the program did not exit by itself (a crash)
    std::string out, err;
};

// Runs the program with `args`; `environment` goes before it ("HOME=/x", say).
Outcome Program(const std::string& args, const std::string& environment = "") {
    static int runs = 0;
    // The name joins the process id with a counter that grows on every call, so neither two runs
    // in one test process nor test processes running side by side share an error file.
    const fs::path err =
        fs::temp_directory_path() /
        ("ashgrove-replay-" + std::to_string(::getpid()) + "-" + std::to_string(++runs) + ".err");
    // The pieces are joined without quoting and go through the shell, so paths in them must hold
    // no blanks or shell characters. Variables set in front of the program hold for this one
    // command only. The error stream goes to a file because popen hands back just the standard
    // output.
    const std::string command =
        environment + " " + ASHGROVE_EXE + " " + args + " 2>" + err.string();
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    // Appending by the count read keeps zero bytes. The loop ends when fread gives 0, once the
    // program has closed its output; stopping earlier could leave it blocked on a full pipe or
    // killed while writing.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        run.out.append(buffer, n);
    // pclose waits for the program to end, so the error file is complete when it is read below.
    const int status = pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(err);
    run.err.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    fs::remove(err);
    return run;
}

// The event lines and the summary, without the one field that is the machine's: wall time.
std::string Told(const std::string& out) {
    // The pattern takes the comma too: `"wall_seconds":1.25,` vanishes whole and the rest of the
    // line stays as it was. It relies on another field following this one.
    return std::regex_replace(out, std::regex("\"wall_seconds\":[0-9.]+,"), "");
}

class ReplayTest : public testing::Test {
  protected:
    // The folder carries the process id and the test's name, so tests running at once keep apart.
    // It is emptied first because an earlier process with the same id may have left files there.
    ReplayTest() {
        dir = fs::temp_directory_path() /
              ("ashgrove-replays-" + std::to_string(::getpid()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~ReplayTest() override { fs::remove_all(dir); }

    std::string Path(const std::string& name) const { return (dir / name).string(); }

    // Records the bot's game from a fresh save and returns what it told.
    Outcome Record(const std::string& file, const std::string& flags) {
        // Without this, the games recorded one after another in a loop would each carry on from
        // the save of the one before, and a test's seed and level would no longer settle what is
        // played.
        fs::remove_all(dir / "data");
        return Program("--headless --bot " + flags + " --data-dir " + Path("data") + " --record " +
                       Path(file));
    }

    std::string Bytes(const std::string& file) const {
        // A file that cannot be opened gives an empty string, not an error; callers notice when
        // they decode the bytes.
        std::ifstream in(dir / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    void Write(const std::string& file, const std::string& bytes) const {
        // The unnamed stream is closed at the end of the statement, so the bytes are in the file
        // before the program is started on it.
        std::ofstream(dir / file, std::ios::binary) << bytes;
    }

    fs::path dir;
};

TEST_F(ReplayTest, ARecordedGameReplaysWithTheSameEventLinesAndSummary) {
    // Three levels with five seeds make fifteen games. They share one file name, so each is played
    // back before the next is recorded.
    for (int level = 1; level <= 3; ++level) {
        for (int seed = 1; seed <= 5; ++seed) {
            SCOPED_TRACE("level " + std::to_string(level) + ", seed " + std::to_string(seed));
            const Outcome recorded = Record("game.replay", "--seed " + std::to_string(seed) +
                                                               " --level " + std::to_string(level));
            ASSERT_EQ(recorded.code, 0) << recorded.err;
            // A won level shows that the game ran its course; otherwise two equally short outputs
            // could match and prove little.
            ASSERT_NE(recorded.out.find("level " + std::to_string(level) + " won"),
                      std::string::npos)
                << recorded.out;
            // The shipped third level ends a wave before it is won; the upgrade taken is told
            // from the game, so its replay, played by no bot, tells it too.
            if (level == 3) {
                EXPECT_NE(recorded.out.find("upgrade chosen: "), std::string::npos) << recorded.out;
            }
            // Neither seed, level, bot nor data folder is given here, so all of them have to come
            // out of the replay file.
            const Outcome replayed = Program("--replay " + Path("game.replay"));
            EXPECT_EQ(replayed.code, 0) << replayed.err;
            EXPECT_EQ(Told(replayed.out), Told(recorded.out));
            // Even a warning on the error stream fails the test, though the exit code is 0.
            EXPECT_EQ(replayed.err, "");
        }
    }
}

TEST_F(ReplayTest, AGameFromAnEarlierSaveReplaysWithoutTheSaveAndLeavesNoneBehind) {
    fs::remove_all(dir / "data");
    const std::string data = " --data-dir " + Path("data");
    // This run is not recorded; it is there to leave a save behind for the next one.
    ASSERT_EQ(Program("--headless --bot --seconds 40" + data).code, 0);
    // The second run carries on from the first one's save: its houses, people and level.
    const Outcome recorded =
        Program("--headless --bot --seed 3" + data + " --record " + Path("second.replay"));
    ASSERT_EQ(recorded.code, 0) << recorded.err;
    // With the save gone, the replay can only start from what the file itself carries. It also
    // makes the last check meaningful: if the folder exists again, the replay has written it.
    fs::remove_all(dir / "data");

    const fs::path home = dir / "home";
    fs::create_directories(home);
    // Both variables point into one empty folder, so a data folder chosen from either of them
    // would show up there.
    const Outcome replayed = Program("--replay " + Path("second.replay"),
                                     "HOME=" + home.string() + " XDG_DATA_HOME=" + home.string());
    EXPECT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(Told(replayed.out), Told(recorded.out));
    EXPECT_TRUE(fs::is_empty(home)) << "the replay wrote into the player's data folder";
    EXPECT_FALSE(fs::exists(dir / "data"));
}

// One good recording is the source of nearly all the bad files. Each is written under its own name
// with one thing wrong, and the table further down pairs it with a piece of the message it must
// bring.
TEST_F(ReplayTest, ABadReplayFileIsRefusedWithItsNameAndWhy) {
    ASSERT_EQ(Record("good.replay", "--seconds 5").code, 0);
    const std::string good = Bytes("good.replay");
    engine::InputRecording recording;
    std::string error;
    ASSERT_TRUE(engine::DecodeRecording(good, ashgrove::kReplayMark, recording, error)) << error;
    // The mark stands at the front and the format version is the single byte after it, at index
    // `mark`. That is why the newer and older files below go on from `mark + 1`.
    const std::size_t mark = ashgrove::kReplayMark.size();

    // Cut short: inside the version, the tags, the frames, the checks and the checksum.
    Write("empty.replay", "");
    Write("mark.replay", std::string(ashgrove::kReplayMark));
    // This keeps the mark, the version byte and eleven bytes of what follows.
    Write("tags-cut.replay", good.substr(0, mark + 12));
    Write("half.replay", good.substr(0, good.size() / 2));
    Write("checks-cut.replay", good.substr(0, good.size() - 10));
    Write("tail.replay", good.substr(0, good.size() - 1));
    // Bits flipped in a tag, among the frames, in a check's hash and in the checksum.
    for (auto [name, at, bit] :
         {std::tuple{"flipped-tag", mark + 8, 0x01}, std::tuple{"flipped", good.size() / 2, 0x20},
          std::tuple{"flipped-check", good.size() - 6, 0x80},
          std::tuple{"flipped-sum", good.size() - 1, 0x04}}) {
        // Each flip starts from a new copy of the good bytes, so a file never holds two flaws.
        std::string flipped = good;
        // Exclusive-or with a single set bit changes that bit alone: 0x01 makes 0x72 of 0x73, and
        // 0x80 turns over the top bit.
        flipped[at] = static_cast<char>(flipped[at] ^ bit);
        Write(std::string(name) + ".replay", flipped);
    }
    // Foreign bytes: another file, noise, and noise behind the replay mark.
    std::string noise(4096, '\0');
    // A fixed start gives the same noise on every run. The unsigned product wraps at 2^32 and the
    // top eight bits become the byte: 12345 leads to 87628868, whose top byte is 5.
    std::uint32_t random = 12345;
    for (char& c : noise) c = static_cast<char>((random = random * 1664525u + 1013904223u) >> 24);
    Write("scene.replay", R"({"objects": []})");
    Write("noise.replay", noise);
    Write("marked-noise.replay", std::string(ashgrove::kReplayMark) + '\x01' + noise);
    // Only the version byte differs from the good file, and the table wants the version named as
    // the reason, not a checksum that fails to match.
    Write("newer.replay", std::string(ashgrove::kReplayMark) + '\x07' + good.substr(mark + 1));
    // The zero is added as a single char, so it is kept; inside a C string it would end the text
    // instead.
    Write("older.replay", std::string(ashgrove::kReplayMark) + '\x00' + good.substr(mark + 1));
    // Sealed as ours, but holding what no game starts from or what no memory should keep.
    auto retagged = [&](const std::string& name, const char* key, const std::string& value) {
        // The tag is changed in a copy, so `recording` stays good for the next file. Encoding
        // again after the change makes the checksum fit the new bytes, which leaves the tag's
        // value as the only reason to refuse.
        engine::InputRecording changed = recording;
        changed.SetTag(key, value);
        Write(name, ashgrove::ReplayBytes(changed));
    };
    retagged("seed.replay", "seed", "seven");
    retagged("platform.replay", "platform", "toaster");
    retagged("save.replay", "save", R"([{"key":"Main","type":"int","value":"x"}])");
    retagged("scene-index.replay", "scene", "99");
    // These 200000 bytes are well below the 4194304 a tag may hold, so it is the nesting that gets
    // refused and not the length.
    retagged("deep-save.replay", "save", std::string(100000, '[') + std::string(100000, ']'));
    retagged("huge-tag.replay", "save",
             std::string(engine::InputRecording::kMaxTagValueBytes + 1, ' '));
    {
        engine::InputRecording untagged = recording;
        // The first tag is the one that tells the program, as the expected message shows.
        untagged.tags.erase(untagged.tags.begin());
        Write("untagged.replay", ashgrove::ReplayBytes(untagged));
        // Full frames, all told one event more than a replay may hold, packed in some 4 MB.
        engine::InputRecording packed = recording;
        packed.frames.clear();
        packed.checks.clear();
        // One frame's worth of events is stored once, and every frame below points at it from
        // index 0. The file stays small while the number of events told grows with each frame.
        packed.events.assign(engine::InputRecording::kMaxEventsPerFrame,
                             {engine::InputEventKind::FocusLost, 0, {}, {}});
        // Whole-number division rounds down, so one frame more always passes the limit: with a
        // limit of 10 and 4 per frame it gives 3 frames telling 12 events.
        const std::size_t frames =
            engine::InputRecording::kMaxEvents / engine::InputRecording::kMaxEventsPerFrame + 1;
        for (std::size_t f = 0; f < frames; ++f)
            packed.frames.push_back(
                {1.0 / 60.0, 0, static_cast<std::uint32_t>(packed.events.size())});
        Write("packed.replay", ashgrove::ReplayBytes(packed));
    }
    Write("oversized.replay", "");
    // Growing the file by its size spares writing it out: it becomes 67108865 bytes of zeros, one
    // over the limit. The table expects the size as the reason, although the content is no replay
    // either.
    fs::resize_file(dir / "oversized.replay", engine::InputRecording::kMaxFileBytes + 1);
    // The content it was recorded on, with one more file.
    const char* shipped = std::getenv("ASHGROVE_CONTENT");
    // The copy differs from the shipped content in just the file added next, so a refusal shows
    // that one small extra file is enough to count as other content.
    fs::copy(shipped ? fs::path(shipped) : ashgrove::DefaultContentDir(), dir / "content",
             fs::copy_options::recursive);
    std::ofstream(dir / "content" / "templates" / "Extra.json") << "{}";

    // `flags` is put straight behind the file's path, so it has to start with a blank when it is
    // not empty. `why` need only occur somewhere in the error output.
    struct Case {
        std::string file, flags, why;
    } cases[] = {
        {"missing.replay", "", "cannot be read"},
        {"empty.replay", "", "not a replay file"},
        {"mark.replay", "", "cut short"},
        {"tags-cut.replay", "", "cut short"},
        {"half.replay", "", "cut short"},
        {"checks-cut.replay", "", "cut short"},
        {"tail.replay", "", "cut short"},
        {"flipped-tag.replay", "", "damaged"},
        {"flipped.replay", "", "damaged"},
        {"flipped-check.replay", "", "damaged"},
        {"flipped-sum.replay", "", "its checksum does not match"},
        {"scene.replay", "", "not a replay file"},
        {"noise.replay", "", "not a replay file"},
        {"marked-noise.replay", "", "damaged"},
        {"newer.replay", "", "format version 7"},
        {"older.replay", "", "format version 0"},
        {"seed.replay", "", "its seed 'seven' is no seed"},
        {"platform.replay", "", "names no platform"},
        {"save.replay", "", "saved entry 1 ('Main') holds no value of its type"},
        {"scene-index.replay", "", "plays scene 99"},
        {"deep-save.replay", "", "its saved game is not JSON: lists and objects nested deeper"},
        {"untagged.replay", "", "it does not say its program"},
        {"huge-tag.replay", "", "more than the 4194304 it may hold"},
        {"packed.replay", "", "more than the 4194304 events a replay may"},
        {"oversized.replay", "", "more than the 67108864 a replay may"},
        {"good.replay", " --content " + Path("content"), "was recorded with other content"},
    };
    // Every refusal has to end with code 1, name the file and give the reason. The empty standard
    // output shows that no event line was told before the file was turned down.
    for (const auto& c : cases) {
        const Outcome run = Program("--replay " + Path(c.file) + c.flags);
        EXPECT_EQ(run.code, 1) << c.file << "\n" << run.err;
        EXPECT_NE(run.err.find(Path(c.file)), std::string::npos) << "names no file: " << run.err;
        EXPECT_NE(run.err.find(c.why), std::string::npos) << c.file << "\n" << run.err;
        EXPECT_EQ(run.out, "") << c.file;
    }
    // The file is good here, so the fault lies in the command line, which has exit code 2 of its
    // own.
    const Outcome withBot = Program("--replay " + Path("good.replay") + " --bot");
    EXPECT_EQ(withBot.code, 2);
    EXPECT_NE(withBot.err.find("--bot cannot go with --replay"), std::string::npos) << withBot.err;
}

// The recorded input is changed while the recorded checks stay as they were, and the file is
// encoded anew so that it still reads as valid. Playing it then leads to a state the later checks
// do not agree with, which ends in exit code 3.
TEST_F(ReplayTest, AReplayThatPartsFromTheRecordedGameSaysByWhichFrame) {
    ASSERT_EQ(Record("good.replay", "--seconds 6").code, 0);
    engine::InputRecording recording;
    std::string error;
    ASSERT_TRUE(
        engine::DecodeRecording(Bytes("good.replay"), ashgrove::kReplayMark, recording, error))
        << error;
    // The second check marks where the change may begin, and at least one more has to follow it to
    // notice the difference.
    ASSERT_GE(recording.checks.size(), 3u);
    // The stick dragged elsewhere from the first frame after the second check on.
    const std::int64_t changedFrame = recording.checks[1].frame + 1;
    bool changed = false;
    for (std::size_t f = static_cast<std::size_t>(changedFrame) - 1;
         f < recording.frames.size() && !changed; ++f) {
        const auto& frame = recording.frames[f];
        for (std::uint32_t i = 0; i < frame.eventCount && !changed; ++i) {
            // All frames share one list of events; a frame owns the `eventCount` entries from
            // `firstEvent` on.
            auto& event = recording.events[frame.firstEvent + i];
            if (event.kind == engine::InputEventKind::PointerMove) {
                // One moved event is enough, and `changed` then ends both loops.
                event.position.x += 120.0f;
                changed = true;
            }
        }
    }
    ASSERT_TRUE(changed) << "the bot moved the stick in no frame after the second check";
    Write("parted.replay", engine::EncodeRecording(recording, ashgrove::kReplayMark));
    const Outcome run = Program("--replay " + Path("parted.replay"));
    EXPECT_EQ(run.code, 3) << run.err;
    std::smatch frame;
    ASSERT_TRUE(std::regex_search(run.err, frame,
                                  std::regex("parts from the recorded game by frame ([0-9]+)")))
        << run.err;
    // Up to the second check both games had the same input, so a frame at or before it would be
    // wrong.
    EXPECT_GT(std::stoll(frame[1]), recording.checks[1].frame);
    // Parting from the recording does not keep the summary from being printed.
    EXPECT_NE(run.out.find("\"state_hash\""), std::string::npos) << "no summary: " << run.out;
}

TEST(ReplayWriteTest, AGameLongerThanAReplayHoldsIsNotWrittenAsOne) {
    const fs::path file =
        fs::temp_directory_path() / ("ashgrove-long-" + std::to_string(::getpid()) + ".replay");
    engine::InputRecording recording;
    // One frame over the limit of 4194304 makes the 4194305 the message must tell. The frames hold
    // no events, so their number alone is too large.
    recording.frames.assign(engine::InputRecording::kMaxFrames + 1, {1.0 / 60.0, 0, 0});
    std::string error;
    EXPECT_FALSE(ashgrove::WriteReplay(file, recording, error));
    EXPECT_NE(error.find("4194305 frames and 0 input events are more than a replay holds"),
              std::string::npos)
        << error;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(file));
    // A refused recording must not leave a half-made file beside the target either.
    EXPECT_FALSE(fs::exists(file.string() + ".partial"));
}

}  // namespace
