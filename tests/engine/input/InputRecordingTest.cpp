/*
 * Checks that input can be recorded, written as bytes, read back and fed to another world with the
 * same outcome. The first tests take EncodeRecording and DecodeRecording through a full sample and
 * through cut, changed and oversized bytes. Bodies built by hand go through SealRecording, so that
 * the reader gets as far as the count under test. The last tests run a World with Input and
 * InputRecorder, where events given before a Frame belong to that frame, AfterFrame adds hashes to
 * check a replay by, and recording ends at a limit.
 */
#include "engine/input/InputRecording.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"

namespace {

using engine::InputEvent;
using engine::InputEventKind;
using engine::InputRecording;
using engine::Vec2;

// Encoded bytes start with this mark and the format version sits in the byte right after it, at
// kMark.size(). The tests that change bytes rely on that place.
constexpr std::string_view kMark = "test replay\n";

InputRecording Sample() {
    InputRecording r;
    r.SetTag("seed", "7");
    // A length of 300 does not fit the seven bits of a single length byte, so this tag needs two.
    r.SetTag("save", std::string(300, 'x'));
    r.AddFrame(1.0 / 60.0, {{InputEventKind::ScreenSize, 0, {540.0f, 960.0f}},
                            {InputEventKind::PointerDown, 1, {10.5f, -3.25f}}});
    // The same length as the frame before, which is written in a shorter way than the new lengths
    // that follow.
    r.AddFrame(1.0 / 60.0, {{InputEventKind::SafeInsets, 0, {141.0f, 0.0f}, {102.5f, 3.0f}}});
    r.AddFrame(0.0371, {{InputEventKind::PointerMove, 1, {11.0f, 4.0f}},
                        {InputEventKind::KeyDown, static_cast<int>(engine::Key::Escape), {}},
                        {InputEventKind::AppPause, 0, {}},
                        {InputEventKind::AppResume, 0, {}}});
    r.AddFrame(0.1, {{InputEventKind::PointerUp, 65535, {0.0f, 0.0f}},
                     {InputEventKind::KeyUp, static_cast<int>(engine::Key::Escape), {}},
                     {InputEventKind::FocusLost, 0, {}}});
    // The least a frame can be: no time and no events. It must still count as a frame.
    r.AddFrame(0.0, {});
    // The second check names the fifth and last frame. One hash has its top bit clear and the
    // other has it set, so a slip in the sign of 64-bit values would show.
    r.checks = {{2, 0x0123456789abcdefULL}, {5, 0xfedcba9876543210ULL}};
    return r;
}

void ExpectSame(const InputRecording& a, const InputRecording& b) {
    EXPECT_EQ(a.tags, b.tags);
    // The loop indexes both lists by the size of the first, so differing counts have to end the
    // comparison here.
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (std::size_t i = 0; i < a.frames.size(); ++i) {
        EXPECT_EQ(a.frames[i].seconds, b.frames[i].seconds) << "frame " << i;
        // Frames hold no events themselves, only where theirs start in the shared list and how
        // many there are.
        EXPECT_EQ(a.frames[i].firstEvent, b.frames[i].firstEvent) << "frame " << i;
        EXPECT_EQ(a.frames[i].eventCount, b.frames[i].eventCount) << "frame " << i;
    }
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.checks, b.checks);
}

TEST(InputRecordingTest, WhatIsWrittenReadsBackTheSame) {
    const InputRecording written = Sample();
    const std::string bytes = engine::EncodeRecording(written, kMark);
    EXPECT_EQ(bytes.substr(0, kMark.size()), kMark);
    InputRecording read;
    std::string error;
    ASSERT_TRUE(engine::DecodeRecording(bytes, kMark, read, error)) << error;
    ExpectSame(written, read);
    ASSERT_NE(read.Tag("seed"), nullptr);
    EXPECT_EQ(*read.Tag("seed"), "7");
    // A tag that was never set gives null, which sets it apart from a tag with an empty value.
    EXPECT_EQ(read.Tag("level"), nullptr);
}

TEST(InputRecordingTest, FramesOfOneLengthCostTwoBytesEach) {
    InputRecording r;
    for (int i = 0; i < 1000; ++i) r.AddFrame(1.0 / 60.0, {});
    const std::size_t size = engine::EncodeRecording(r, kMark).size();
    // Each frame after the first takes one byte for "the same length" and one for its count of no
    // events. The 32 bytes to spare cover the version, the other counts, the first length written
    // out and the seal.
    EXPECT_LT(size, kMark.size() + 2 * 1000 + 32);
}

TEST(InputRecordingTest, EveryCutAndEveryChangedByteIsRefusedWithAReason) {
    const std::string bytes = engine::EncodeRecording(Sample(), kMark);
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        InputRecording read;
        std::string error;
        EXPECT_FALSE(engine::DecodeRecording(bytes.substr(0, cut), kMark, read, error))
            << "cut to " << cut;
        EXPECT_FALSE(error.empty());
        // With the mark cut into, the bytes cannot be told from another kind of file, so the
        // reason "cut short" is asked for only once something follows the mark.
        if (cut > kMark.size()) {
            EXPECT_NE(error.find("cut short"), std::string::npos) << cut << ": " << error;
        }
        // A refused recording leaves nothing behind in the output, even where the cut came after
        // many whole frames.
        EXPECT_TRUE(read.frames.empty() && read.events.empty() && read.tags.empty());
    }
    // Starts past the version byte, because changing that one is reported as another version and
    // not as damage.
    for (std::size_t at = kMark.size() + 1; at < bytes.size(); ++at) {
        std::string damaged = bytes;
        // An exclusive or with a value other than zero changes the byte whatever it held, so no
        // round tests the original by chance.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x5a);
        InputRecording read;
        std::string error;
        EXPECT_FALSE(engine::DecodeRecording(damaged, kMark, read, error)) << "byte " << at;
        EXPECT_NE(error.find("damaged"), std::string::npos) << at << ": " << error;
    }
    InputRecording read;
    std::string error;
    // Bytes after the end are refused too, not passed over.
    EXPECT_FALSE(engine::DecodeRecording(bytes + "x", kMark, read, error));
}

// Recordings whose checksum holds but whose content no writer of ours makes.
TEST(InputRecordingTest, WhatNoGameCouldFeedIsRefusedByName) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        double seconds;
        InputEvent event;
        // A part of the message that must appear, so that a refusal for some other reason does not
        // pass.
        const char* error;
    } cases[] = {
        {"a key past the last", 1.0 / 60.0, {InputEventKind::KeyDown, 99, {}}, "key 99"},
        {"a negative key", 1.0 / 60.0, {InputEventKind::KeyUp, -1, {}}, "no key of the game"},
        {"a pointer nowhere",
         1.0 / 60.0,
         {InputEventKind::PointerMove, 1, {nan, 0.0f}},
         "pointer position"},
        {"a pointer far away",
         1.0 / 60.0,
         {InputEventKind::PointerDown, 1, {0.0f, 2e6f}},
         "pointer position"},
        {"a pointer id out of range",
         1.0 / 60.0,
         {InputEventKind::PointerDown, -4, {}},
         "pointer id -4"},
        {"an empty screen",
         1.0 / 60.0,
         {InputEventKind::ScreenSize, 0, {0.0f, 960.0f}},
         "screen size"},
        {"a frame too long", 0.5, {InputEventKind::FocusLost, 0, {}}, "frame 1 lasts"},
        {"a frame of no length known",
         std::nan(""),
         {InputEventKind::FocusLost, 0, {}},
         "frame 1 lasts"},
        {"a frame back in time", -0.01, {InputEventKind::FocusLost, 0, {}}, "frame 1 lasts"},
    };
    for (const auto& c : cases) {
        InputRecording r;
        // The encoder writes these values as they are given, so the refusal has to come from the
        // reader. Messages count frames from one: this first frame is "frame 1".
        r.AddFrame(c.seconds, {c.event});
        InputRecording read;
        std::string error;
        EXPECT_FALSE(engine::DecodeRecording(engine::EncodeRecording(r, kMark), kMark, read, error))
            << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

TEST(InputRecordingTest, OtherFilesAndOtherVersionsAreRefused) {
    InputRecording read;
    std::string error;
    EXPECT_FALSE(engine::DecodeRecording("{\"scenes\": []}", kMark, read, error));
    EXPECT_NE(error.find("not a replay file"), std::string::npos) << error;
    EXPECT_FALSE(engine::DecodeRecording("", kMark, read, error));
    EXPECT_NE(error.find("not a replay file"), std::string::npos) << error;

    std::string bytes = engine::EncodeRecording(Sample(), kMark);
    // This change would upset the seal as well, yet the message must speak of the version, so the
    // reader has to look at the version before it calls a file damaged.
    bytes[kMark.size()] = static_cast<char>(InputRecording::kFormatVersion + 1);
    EXPECT_FALSE(engine::DecodeRecording(bytes, kMark, read, error));
    EXPECT_NE(error.find("format version 2; this program reads version 1"), std::string::npos)
        << error;
    // One byte over the limit. These bytes lack the mark too, so the message about size shows that
    // the size is checked first.
    EXPECT_FALSE(engine::DecodeRecording(std::string(InputRecording::kMaxFileBytes + 1, 'x'), kMark,
                                         read, error));
    EXPECT_NE(error.find("more than"), std::string::npos) << error;
}

TEST(InputRecordingTest, CountsTheBytesCannotHoldAreRefusedBeforeAnythingIsKept) {
    // A header that claims ever so many tags, frames or checks, and then ends.
    std::string head = std::string(kMark) + static_cast<char>(InputRecording::kFormatVersion);
    // Nine bytes with all their value bits set, seven bits each, make a count of 2^63 - 1.
    const std::string huge = "\xff\xff\xff\xff\xff\xff\xff\xff\x7f";
    // Each zero byte is a count of none, which moves the huge count from the tags to the frames
    // and then to the checks. The last case has ten bytes and 70 value bits, more than 64 bits can
    // take.
    const std::string cases[] = {
        head + huge,
        head + '\0' + huge,
        head + '\0' + '\0' + huge,
        head + '\0' + '\0' + "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f",
    };
    for (const auto& bytes : cases) {
        InputRecording read;
        std::string error;
        EXPECT_FALSE(engine::DecodeRecording(bytes, kMark, read, error));
        EXPECT_FALSE(error.empty());
        EXPECT_TRUE(read.frames.empty());
    }
}

std::string Varint(std::uint64_t v) {
    std::string out;
    // Seven bits go into each byte, the lowest first, and the top bit says that more follow: 300
    // becomes 0xac 0x02. The last byte is added outside the loop, so 0 still gives one byte.
    for (; v >= 0x80; v >>= 7) out.push_back(static_cast<char>(v | 0x80));
    out.push_back(static_cast<char>(v));
    return out;
}

// Files sealed as ours that pack in, or claim, more than any game gives: each is refused by
// its count, and the reader never keeps more than the limits allow.
TEST(InputRecordingTest, ASealedFileOfAbsurdCountsIsRefusedByItsCount) {
    const std::string head = std::string(kMark) + static_cast<char>(InputRecording::kFormatVersion);
    const std::string noTags = Varint(0);
    // A frame of 1/60 s, the length written out; the frames after it say "the same".
    const std::string firstFrame = std::string(1, '\0') + "\x11\x11\x11\x11\x11\x11\x91\x3f";

    // One frame more than a replay may hold, each of them two bytes.
    std::string frames = head + noTags + Varint(InputRecording::kMaxFrames + 1) + firstFrame + '\0';
    // The first frame is already in, so running up to and including the limit adds exactly one
    // frame too many. The list of characters keeps the zero byte, which a plain literal would
    // lose.
    for (std::size_t f = 1; f <= InputRecording::kMaxFrames; ++f) frames.append({'\x01', '\0'});
    // Closes the body with a count of no checks.
    frames += Varint(0);
    // Full frames of the smallest event, one event more in all than a replay may hold.
    const std::size_t fullFrames =
        InputRecording::kMaxEvents / InputRecording::kMaxEventsPerFrame + 1;
    // A lost focus is one byte, its kind alone, so the count is followed by just as many equal
    // bytes. 1024 such frames reach the 4194304 events allowed and the 1025th goes past them.
    const std::string fullFrame = Varint(InputRecording::kMaxEventsPerFrame) +
                                  std::string(InputRecording::kMaxEventsPerFrame,
                                              static_cast<char>(InputEventKind::FocusLost));
    std::string events = head + noTags + Varint(fullFrames) + firstFrame + fullFrame;
    for (std::size_t f = 1; f < fullFrames; ++f) events += '\x01' + fullFrame;
    events += Varint(0);

    // Bodies are given without a seal, and each fits the format up to the count at fault. A
    // thousand frames, for one, need at least 2000 bytes, so the claim can be refused before they
    // are read. In the count beyond 64 bits, the tenth byte adds 2 times 2^63.
    struct Case {
        const char* what;
        std::string body;
        const char* error;
    } cases[] = {
        {"more frames than a replay may hold", frames, "more than the 4194304 a replay may hold"},
        {"more events than a replay may hold", events,
         "by frame 1025 it holds more than the 4194304 events"},
        {"a frame count beyond its bytes", head + noTags + Varint(1000) + firstFrame + '\0',
         "claims 1000 frames, more than its bytes can hold"},
        {"a count beyond 64 bits", head + "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x02",
         "the number of tags is not a number"},
        {"ever so many tags", head + Varint(std::uint64_t{1} << 40), "claims 1099511627776 tags"},
        {"a tag of gigabytes",
         head + Varint(1) + Varint(4) + "seed" + Varint(std::uint64_t{1} << 32),
         "claims 4294967296 bytes, more than the 4194304"},
        {"a frame of a million events", head + noTags + Varint(1) + firstFrame + Varint(1000000),
         "frame 1 claims 1000000 events"},
        {"more checks than its bytes hold",
         head + noTags + Varint(1) + firstFrame + '\0' + Varint(std::uint64_t{1} << 50),
         "more than its bytes can hold"},
    };
    for (const auto& c : cases) {
        InputRecording read;
        std::string error;
        // Sealing makes the bytes count as undamaged, so only the count itself is left to refuse.
        EXPECT_FALSE(engine::DecodeRecording(engine::SealRecording(c.body), kMark, read, error))
            << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // Some of these bodies hold thousands of good frames before the fault, and even those must
        // not remain in the output.
        EXPECT_TRUE(read.frames.empty() && read.events.empty() && read.tags.empty()) << c.what;
    }
    // The same files within the limits read back whole.
    InputRecording read;
    std::string error;
    // The frame count stands right behind the head and the tag count. The old and the new length
    // are given apart, so this holds even if the two counts took different numbers of bytes.
    frames.replace(head.size() + noTags.size(), Varint(InputRecording::kMaxFrames + 1).size(),
                   Varint(InputRecording::kMaxFrames));
    // The last byte is the count of checks. The two before it are the last frame, which goes so
    // that the body matches its lowered count.
    frames.erase(frames.size() - 3, 2);
    ASSERT_TRUE(engine::DecodeRecording(engine::SealRecording(frames), kMark, read, error))
        << error;
    EXPECT_EQ(read.frames.size(), InputRecording::kMaxFrames);
    // The length was written out once, in the first frame, and "the same" must carry it unchanged
    // through each frame up to the last.
    EXPECT_EQ(read.frames.back().seconds, 1.0 / 60.0);
}

// A component that counts the app's pauses, as the game's would.
class PauseCount : public engine::Component {
  public:
    // Only the pause is counted; the resume that follows calls this too, with false, and adds
    // nothing.
    void OnAppPause(bool paused) override { pauses += paused ? 1 : 0; }
    int pauses = 0;
};

// What a game could read from its input at the end, gathered so that the live run and the replay
// can be compared in one step, floats exactly.
struct Fed {
    float safeTop;
    bool held;
    Vec2 at;
    bool escapeHeld;
    int pauses;
    int focusLost;
    Vec2 screen;
    bool operator==(const Fed&) const = default;
};

TEST(InputRecordingTest, TheJournalKeepsWhatWasFedAndFeedingItBackGivesTheSameInput) {
    engine::World world;
    auto& input = world.AddSystem<engine::Input>();
    int focusLost = 0;
    input.SetFocusLostHandler([&] { ++focusLost; });
    auto& counter = world.CreateScene("s").CreateObject("o").AddComponent<PauseCount>();
    auto& recorder = world.AddSystem<engine::InputRecorder>(world);

    input.SetScreenSize({540.0f, 960.0f});
    input.SetSafeInsets({40.0f, 0.0f, 20.0f, 0.0f});
    input.PointerDown(1, {5.0f, 6.0f});
    world.Frame(1.0 / 60.0);
    input.SetScreenSize({540.0f, 960.0f});  // unchanged: nothing kept
    input.PointerMove(1, {7.0f, 8.0f});
    input.KeyDown(engine::Key::Escape);
    // Pause and resume come between two frames and cancel each other out, but both must be kept,
    // since components hear of each.
    world.SetAppPaused(true);
    world.SetAppPaused(false);
    input.FocusLost();
    world.Frame(0.05);
    input.SetScreenSize({600.0f, 800.0f});
    world.Frame(0.25);  // clamped to the longest frame, and kept so

    // A reference to the recording the recorder holds, so it must not outlive the first world.
    const InputRecording& r = recorder.Recording();
    ASSERT_EQ(r.frames.size(), 3u);
    EXPECT_EQ(r.frames[0].seconds, 1.0 / 60.0);
    EXPECT_EQ(r.frames[1].seconds, 0.05);
    EXPECT_EQ(r.frames[2].seconds, engine::Clock::kMaxFrame);
    // The first two entries come from no call in this test: they are the screen size and insets
    // from before it set its own, kept so that a replay starts from the same state. That makes
    // five events in the first frame; the repeated screen size adds none to the second.
    const std::vector<InputEvent> expected = {
        {InputEventKind::ScreenSize, 0, {1080.0f, 1920.0f}},
        {InputEventKind::SafeInsets, 0, {0.0f, 0.0f}, {0.0f, 0.0f}},
        {InputEventKind::ScreenSize, 0, {540.0f, 960.0f}},
        {InputEventKind::SafeInsets, 0, {40.0f, 0.0f}, {20.0f, 0.0f}},
        {InputEventKind::PointerDown, 1, {5.0f, 6.0f}},
        {InputEventKind::PointerMove, 1, {7.0f, 8.0f}},
        {InputEventKind::KeyDown, static_cast<int>(engine::Key::Escape), {}},
        {InputEventKind::AppPause, 0, {}},
        {InputEventKind::AppResume, 0, {}},
        {InputEventKind::FocusLost, 0, {}},
        {InputEventKind::ScreenSize, 0, {600.0f, 800.0f}},
    };
    EXPECT_EQ(r.events, expected);
    EXPECT_EQ(r.frames[0].eventCount, 5u);
    EXPECT_EQ(r.frames[1].eventCount, 5u);
    EXPECT_EQ(r.frames[2].eventCount, 1u);
    const Fed live{input.Safe().top,        input.PrimaryHeld(),
                   input.PrimaryPosition(), input.KeyHeld(engine::Key::Escape),
                   counter.pauses,          focusLost,
                   input.ScreenSize()};

    engine::World again;
    auto& replayed = again.AddSystem<engine::Input>();
    int focusLostAgain = 0;
    replayed.SetFocusLostHandler([&] { ++focusLostAgain; });
    auto& counterAgain = again.CreateScene("s").CreateObject("o").AddComponent<PauseCount>();
    for (const auto& frame : r.frames) {
        // The events of a frame go in before the frame runs, as they did live. Fed afterwards,
        // they would reach the components one frame late.
        for (std::uint32_t i = 0; i < frame.eventCount; ++i)
            replayed.Feed(again, r.events[frame.firstEvent + i]);
        again.Frame(frame.seconds);
    }
    const Fed fedBack{replayed.Safe().top,        replayed.PrimaryHeld(),
                      replayed.PrimaryPosition(), replayed.KeyHeld(engine::Key::Escape),
                      counterAgain.pauses,        focusLostAgain,
                      replayed.ScreenSize()};
    EXPECT_EQ(fedBack, live);
    // Two runs in which nothing happened would be equal as well, so these two lines make sure that
    // the pause and the lost focus did arrive.
    EXPECT_EQ(live.pauses, 1);
    EXPECT_EQ(live.focusLost, 1);
    // The replay was fed the kept, clamped lengths, so both clocks must add up to the very same
    // time.
    EXPECT_EQ(again.Time().UnscaledTime(), world.Time().UnscaledTime());
}

TEST(InputRecordingTest, TheRecorderKeepsAHashEverySixtyFramesAndTheLastOneAsked) {
    engine::World world;
    world.AddSystem<engine::Input>();
    auto& recorder = world.AddSystem<engine::InputRecorder>(world);
    int taken = 0;
    auto hash = [&](std::uint64_t value) {
        // The value is captured as a copy because the parameter is gone once the outer function
        // returns; the counter is shared by reference.
        return [&taken, value] {
            ++taken;
            return value;
        };
    };
    recorder.AfterFrame(hash(1), true);  // before any frame: nothing to check
    // Of the 130 frames only 60 and 120 keep a check. The count of 2 below also shows that the
    // hash asked for before any frame was not taken.
    for (int f = 1; f <= 130; ++f) {
        world.Frame(1.0 / 60.0);
        recorder.AfterFrame(hash(static_cast<std::uint64_t>(f)));
    }
    EXPECT_EQ(taken, 2) << "a hash taken on a frame that keeps none";
    // Frame 130 is no multiple of 60, so this check is kept only because it is asked for.
    recorder.AfterFrame(hash(999), true);
    const std::vector<InputRecording::Check> expected = {{60, 60}, {120, 120}, {130, 999}};
    EXPECT_EQ(recorder.Recording().checks, expected);
    recorder.AfterFrame(hash(1000), true);  // the same frame again: its check is replaced
    EXPECT_EQ(recorder.Recording().checks.back(), (InputRecording::Check{130, 1000}));
    EXPECT_EQ(recorder.Recording().checks.size(), 3u);
}

TEST(InputRecordingTest, TheRecorderKeepsNoMoreThanAReplayHolds) {
    engine::World world;
    auto& input = world.AddSystem<engine::Input>();
    auto& recorder = world.AddSystem<engine::InputRecorder>(world);
    // Follows the recorder as it goes on recording, so the sizes read in the loop are the current
    // ones.
    const InputRecording& r = recorder.Recording();
    // Full frames of pointer moves until one more would pass the events a replay may hold.
    const std::size_t fullFrames = InputRecording::kMaxEvents / InputRecording::kMaxEventsPerFrame;
    // Runs one frame more than fits: the frames up to 1024 fill the recording exactly, and the
    // 1025th must be turned away.
    for (std::size_t f = 0; f <= fullFrames; ++f) {
        // The first frame also carries the screen size and insets that the recorder adds by
        // itself, hence two moves fewer.
        const std::size_t count =
            InputRecording::kMaxEventsPerFrame - (f == 0 ? r.events.size() + 2 : 0);
        for (std::size_t i = 0; i < count; ++i)
            input.PointerMove(1, {static_cast<float>(i % 7), static_cast<float>(f % 5)});
        world.Frame(1.0 / 60.0);
        recorder.AfterFrame([] { return std::uint64_t{7}; });
        // Reaching the limit exactly does not yet count as full; only the frame that would pass it
        // does.
        ASSERT_EQ(recorder.Full(), f == fullFrames) << "frame " << f + 1;
    }
    // The frame that would pass the limit is left out whole. Keeping some of its events would make
    // a frame that never happened.
    EXPECT_EQ(r.frames.size(), fullFrames);
    EXPECT_EQ(r.events.size(), InputRecording::kMaxEvents);
    const std::size_t checks = r.checks.size();
    input.PointerMove(1, {1.0f, 1.0f});
    world.Frame(1.0 / 60.0);
    // Even a hash asked for outright is not kept now, since it would belong to a frame the
    // recording does not have.
    recorder.AfterFrame([] { return std::uint64_t{8}; }, true);
    EXPECT_EQ(r.frames.size(), fullFrames) << "a frame kept once the recording was full";
    EXPECT_EQ(r.checks.size(), checks);
}

}  // namespace
