/*
 * Turns a recording into bytes and back. The layout is the mark, a version byte, the tags, the
 * frames with their events, the state checks and a four-byte checksum over all before it.
 * EncodeRecording writes it through Writer and DecodeRecording reads it through Reader in the same
 * order and widths, so a change to one side needs the same change in the other. Reader keeps its
 * first error and then yields zeros, which lets callers read several fields before testing Ok. A
 * failed decode leaves an empty recording and a message.
 */
#include "engine/input/InputRecording.h"

#include <cmath>
#include <cstring>

#include "engine/core/Clock.h"

namespace engine {

namespace {

// A frame's first byte: its length is the previous frame's (headless runs: every frame).
constexpr std::uint8_t kSameSeconds = 1;

// 32-bit FNV-1a. Each char is made unsigned first, so bytes above 127 hash alike whether or not
// the platform's char is signed.
std::uint32_t Checksum(std::string_view bytes) {
    std::uint32_t h = 2166136261u;
    for (char c : bytes) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    return h;
}

// Appends values to `out` in forms that do not depend on the machine's byte order.
class Writer {
  public:
    void Byte(std::uint8_t b) { out.push_back(static_cast<char>(b)); }
    // Seven bits a byte, lowest first, with the high bit set on every byte but the last: 300
    // becomes AC 02 in hex, and values below 128 take one byte.
    void Varint(std::uint64_t v) {
        while (v >= 0x80) {
            Byte(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        Byte(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit so small negative numbers stay short: 0, -1, 1, -2 become
    // 0, 1, 2, 3.
    void Signed(std::int64_t v) {
        Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
    }
    // Writes the lowest byte first, by shifting rather than by copying memory.
    void Fixed(std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Stores the bit pattern, so the value comes back exactly, with no rounding through text.
    void Float(float f) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        Fixed(bits, 4);
    }
    void Double(double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        Fixed(bits, 8);
    }
    void Text(std::string_view text) {
        Varint(text.size());
        out.append(text);
    }
    std::string out;
};

bool IsPointer(InputEventKind kind) {
    return kind == InputEventKind::PointerDown || kind == InputEventKind::PointerMove ||
           kind == InputEventKind::PointerUp;
}
bool IsKey(InputEventKind kind) {
    return kind == InputEventKind::KeyDown || kind == InputEventKind::KeyUp;
}

// Reads the format back; every read checks what is left, and the first problem is kept.
class Reader {
  public:
    Reader(std::string_view bytes, std::size_t from) : _bytes(bytes), _at(from) {}

    bool Ok() const { return _error.empty(); }
    const std::string& Error() const { return _error; }
    std::size_t Offset() const { return _at; }
    std::size_t Left() const { return _bytes.size() - _at; }
    // Later failures are ignored, as they would only be consequences of the first; the offset is
    // where reading stood at that moment.
    void Fail(const std::string& what) {
        if (_error.empty()) _error = what + " (at byte " + std::to_string(_at) + ")";
    }

    std::uint8_t Byte(const char* what) {
        // After a failure nothing is consumed, so the position stays where the trouble was found.
        if (!Ok()) return 0;
        if (Left() < 1) {
            Truncated(what);
            return 0;
        }
        return static_cast<std::uint8_t>(_bytes[_at++]);
    }
    std::uint64_t Varint(const char* what) {
        std::uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            std::uint8_t b = Byte(what);
            if (!Ok()) return 0;
            // The tenth byte has room for one bit of the 64. Anything above 1, a continuation bit
            // included, would overflow, so the number is refused.
            if (shift == 63 && b > 1) break;
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Fail(std::string("damaged: ") + what + " is not a number");
        return 0;
    }
    // Undoes Writer's folding: 3 gives 1 ^ -1, which is -2. A failed read gives 0.
    std::int64_t Signed(const char* what) {
        std::uint64_t v = Varint(what);
        return static_cast<std::int64_t>(v >> 1) ^ -static_cast<std::int64_t>(v & 1);
    }
    std::uint64_t Fixed(int bytes, const char* what) {
        if (!Ok()) return 0;
        // All the bytes must be there before the first is taken, so a short value consumes
        // nothing.
        if (Left() < static_cast<std::size_t>(bytes)) {
            Truncated(what);
            return 0;
        }
        std::uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(_bytes[_at++])) << (8 * i);
        return v;
    }
    float Float(const char* what) {
        auto bits = static_cast<std::uint32_t>(Fixed(4, what));
        float f = 0.0f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
    double Double(const char* what) {
        std::uint64_t bits = Fixed(8, what);
        double d = 0.0;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    std::string Text(std::size_t limit, const char* what) {
        std::uint64_t size = Varint(what);
        if (!Ok()) return {};
        // The claimed size is tested against the limit and then against the bytes left before a
        // string is built, so a damaged length cannot ask for a huge allocation.
        if (size > limit) {
            Fail(std::string("damaged: ") + what + " claims " + std::to_string(size) +
                 " bytes, more than the " + std::to_string(limit) + " it may hold");
            return {};
        }
        if (size > Left()) {
            Truncated(what);
            return {};
        }
        std::string text(_bytes.substr(_at, size));
        _at += size;
        return text;
    }

  private:
    void Truncated(const char* what) {
        // DecodeRecording recognises a short file by the opening words of this message, so the two
        // texts must change together.
        Fail(std::string("damaged or cut short: the file ends inside ") + what);
    }
    std::string_view _bytes;
    std::size_t _at;
    std::string _error;
};

// Messages count frames from 1, as the checks do, while the index counts from 0.
std::string FrameName(std::size_t index) {
    return "frame " + std::to_string(index + 1);
}

// Reads one event, choosing the fields by its kind as EncodeRecording does. On false the reader
// holds the reason and `e` may be half filled, so the caller must not keep it.
bool ReadEvent(Reader& in, const std::string& where, InputEvent& e) {
    const std::uint8_t kind = in.Byte("an event");
    if (!in.Ok()) return false;
    // The kinds run without gaps between these two; one added after FocusLost is refused until the
    // upper bound moves.
    if (kind < static_cast<std::uint8_t>(InputEventKind::PointerDown) ||
        kind > static_cast<std::uint8_t>(InputEventKind::FocusLost)) {
        in.Fail("damaged: " + where + " has an event of unknown kind " + std::to_string(kind));
        return false;
    }
    // Fields that a kind does not store stay zero.
    e = InputEvent{static_cast<InputEventKind>(kind), 0, Vec2(0.0f), Vec2(0.0f)};
    auto finite = [&](Vec2 p, float low, const char* what) {
        for (int i = 0; i < 2; ++i) {
            // NaN would pass both comparisons, since they are false for it, so finiteness is
            // tested as well.
            if (!std::isfinite(p[i]) || p[i] < low || p[i] > InputRecording::kMaxCoordinate) {
                in.Fail("damaged: " + where + " has a " + what + " outside the screen's range");
                return false;
            }
        }
        return true;
    };
    if (IsPointer(e.kind)) {
        const std::int64_t id = in.Signed("a pointer's id");
        e.position.x = in.Float("a pointer's position");
        e.position.y = in.Float("a pointer's position");
        if (!in.Ok()) return false;
        // The range is tested on the 64-bit value, before narrowing could turn a wild id into a
        // plausible one.
        if (id < 0 || id > InputRecording::kMaxPointerId) {
            in.Fail("damaged: " + where + " has pointer id " + std::to_string(id));
            return false;
        }
        e.code = static_cast<std::int32_t>(id);
        // Pointers may lie off the screen, so negative coordinates are accepted down to the same
        // limit.
        return finite(e.position, -InputRecording::kMaxCoordinate, "pointer position");
    }
    if (IsKey(e.kind)) {
        const std::uint64_t key = in.Varint("a key");
        if (!in.Ok()) return false;
        if (key >= static_cast<std::uint64_t>(Key::Count)) {
            in.Fail("damaged: " + where + " has key " + std::to_string(key) +
                    ", which is no key of the game");
            return false;
        }
        e.code = static_cast<std::int32_t>(key);
        return true;
    }
    if (e.kind == InputEventKind::ScreenSize) {
        e.position.x = in.Float("a screen size");
        e.position.y = in.Float("a screen size");
        if (!in.Ok()) return false;
        // Each side must be at least one pixel, so a zero size is refused.
        return finite(e.position, 1.0f, "screen size");
    }
    if (e.kind == InputEventKind::SafeInsets) {
        e.position.x = in.Float("a safe area");
        e.position.y = in.Float("a safe area");
        e.second.x = in.Float("a safe area");
        e.second.y = in.Float("a safe area");
        if (!in.Ok()) return false;
        return finite(e.position, 0.0f, "safe area") && finite(e.second, 0.0f, "safe area");
    }
    // Pause, resume and lost focus are stored as the kind byte alone.
    return true;
}

}  // namespace

// The pointer leads into `tags`, so it should not be kept across a change to them. With duplicate
// keys the first one wins.
const std::string* InputRecording::Tag(std::string_view key) const {
    for (const auto& [k, v] : tags)
        if (k == key) return &v;
    return nullptr;
}

void InputRecording::SetTag(std::string_view key, std::string value) {
    for (auto& [k, v] : tags) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    // A new key goes to the end and a known one keeps its place, so the tags are encoded in the
    // order they were first set.
    tags.emplace_back(std::string(key), std::move(value));
}

void InputRecording::AddFrame(double seconds, const std::vector<InputEvent>& frameEvents) {
    // All frames share one event list, and each holds its start and count. With 5 events stored, a
    // frame bringing 2 records start 5 and count 2, so the start must be taken before the insert.
    frames.push_back({seconds, static_cast<std::uint32_t>(events.size()),
                      static_cast<std::uint32_t>(frameEvents.size())});
    events.insert(events.end(), frameEvents.begin(), frameEvents.end());
}

std::string EncodeRecording(const InputRecording& recording, std::string_view mark) {
    Writer w;
    w.out.append(mark);
    w.Byte(InputRecording::kFormatVersion);
    w.Varint(recording.tags.size());
    for (const auto& [key, value] : recording.tags) {
        w.Text(key);
        w.Text(value);
    }
    w.Varint(recording.frames.size());
    // No valid length is negative, so the first frame writes its length in full.
    double previous = -1.0;
    for (const auto& frame : recording.frames) {
        // Compares bits rather than values: 0.0 and -0.0 count as different, and the replayed
        // length is exactly the recorded one.
        const bool same = std::memcmp(&frame.seconds, &previous, sizeof previous) == 0;
        w.Byte(same ? kSameSeconds : 0);
        if (!same) w.Double(frame.seconds);
        previous = frame.seconds;
        w.Varint(frame.eventCount);
        for (std::uint32_t i = 0; i < frame.eventCount; ++i) {
            const InputEvent& e = recording.events[frame.firstEvent + i];
            w.Byte(static_cast<std::uint8_t>(e.kind));
            if (IsPointer(e.kind)) {
                w.Signed(e.code);
                w.Float(e.position.x);
                w.Float(e.position.y);
            } else if (IsKey(e.kind)) {
                w.Varint(static_cast<std::uint64_t>(e.code));
            } else if (e.kind == InputEventKind::ScreenSize) {
                w.Float(e.position.x);
                w.Float(e.position.y);
            } else if (e.kind == InputEventKind::SafeInsets) {
                w.Float(e.position.x);
                w.Float(e.position.y);
                w.Float(e.second.x);
                w.Float(e.second.y);
            }
        }
    }
    w.Varint(recording.checks.size());
    std::int64_t frame = 0;
    for (const auto& check : recording.checks) {
        // Checks are stored as steps from the one before: frames 60, 120 and 130 become 60, 60 and
        // 10. Frames must rise strictly, as the decoder refuses a step of 0.
        w.Varint(static_cast<std::uint64_t>(check.frame - frame));
        frame = check.frame;
        w.Fixed(check.stateHash, 8);
    }
    return SealRecording(w.out);
}

// Appends the checksum of the whole body, mark included. A body changed after sealing must be
// sealed again without its old last four bytes.
std::string SealRecording(std::string_view body) {
    Writer w;
    w.out.reserve(body.size() + 4);
    w.out.append(body);
    w.Fixed(Checksum(body), 4);
    // `out` is a member, not a local, so without the move it would be copied.
    return std::move(w.out);
}

// Each stage runs only while the reader is Ok, so the first fault skips the rest and lands in the
// common failure branch near the end. The size, mark and version tests return early with their own
// messages.
bool DecodeRecording(std::string_view bytes, std::string_view mark, InputRecording& out,
                     std::string& error) {
    out = InputRecording{};
    if (bytes.size() > InputRecording::kMaxFileBytes) {
        error = "it holds " + std::to_string(bytes.size()) + " bytes, more than the " +
                std::to_string(InputRecording::kMaxFileBytes) + " a replay may";
        return false;
    }
    // Input shorter than the mark gives a shorter piece here and simply fails to match.
    if (bytes.substr(0, mark.size()) != mark) {
        error = "not a replay file (it does not begin with the replay mark)";
        return false;
    }
    Reader in(bytes, mark.size());
    const std::uint8_t version = in.Byte("the format version");
    // Tested before anything else is read, since another version may lay out the rest differently.
    // A file ending right after the mark goes on to the common failure branch instead.
    if (in.Ok() && version != InputRecording::kFormatVersion) {
        error = "a replay of format version " + std::to_string(version) +
                "; this program reads version " + std::to_string(InputRecording::kFormatVersion);
        return false;
    }

    const std::uint64_t tagCount = in.Varint("the number of tags");
    if (in.Ok() && tagCount > InputRecording::kMaxTags)
        in.Fail("damaged: it claims " + std::to_string(tagCount) + " tags");
    for (std::uint64_t i = 0; in.Ok() && i < tagCount; ++i) {
        std::string key = in.Text(InputRecording::kMaxTagKeyBytes, "a tag's name");
        std::string value = in.Text(InputRecording::kMaxTagValueBytes, "a tag's value");
        // Added only when both halves were read, so a tag is never kept without its value.
        if (in.Ok()) out.tags.emplace_back(std::move(key), std::move(value));
    }

    // Every frame takes at least two bytes, so the count is held to what the file can hold
    // before anything is reserved for it.
    const std::uint64_t frameCount = in.Varint("the number of frames");
    if (in.Ok() && frameCount > InputRecording::kMaxFrames)
        in.Fail("damaged: it claims " + std::to_string(frameCount) + " frames, more than the " +
                std::to_string(InputRecording::kMaxFrames) + " a replay may hold");
    // With 100 bytes left, a claim of 51 frames fails here.
    if (in.Ok() && frameCount > in.Left() / 2)
        in.Fail("damaged or cut short: it claims " + std::to_string(frameCount) +
                " frames, more than its bytes can hold");
    if (in.Ok()) out.frames.reserve(frameCount);
    // If the first frame claims the same length as the one before, this -1 remains and fails the
    // range test below.
    double seconds = -1.0;
    for (std::uint64_t f = 0; in.Ok() && f < frameCount; ++f) {
        const std::string where = FrameName(f);
        const std::uint8_t head = in.Byte("a frame");
        // Only the lowest bit has a meaning; any other set bit is refused.
        if (in.Ok() && (head & ~kSameSeconds) != 0) {
            in.Fail("damaged: " + where + " begins with an unknown mark");
            break;
        }
        if (in.Ok() && !(head & kSameSeconds)) seconds = in.Double("a frame's length");
        // Written as a negation so that NaN is refused too.
        if (in.Ok() && (!(seconds >= 0.0) || seconds > Clock::kMaxFrame)) {
            in.Fail("damaged: " + where + " lasts " + std::to_string(seconds) +
                    " s; a frame lasts 0 to " + std::to_string(Clock::kMaxFrame) + " s");
            break;
        }
        const std::uint64_t count = in.Varint("a frame's number of events");
        if (in.Ok() && count > InputRecording::kMaxEventsPerFrame) {
            in.Fail("damaged: " + where + " claims " + std::to_string(count) + " events");
            break;
        }
        // Every earlier frame passed this test, so the stored events never exceed the limit and
        // the subtraction cannot wrap.
        if (in.Ok() && count > InputRecording::kMaxEvents - out.events.size()) {
            in.Fail("damaged: by " + where + " it holds more than the " +
                    std::to_string(InputRecording::kMaxEvents) + " events a replay may");
            break;
        }
        const auto first = static_cast<std::uint32_t>(out.events.size());
        for (std::uint64_t i = 0; in.Ok() && i < count; ++i) {
            InputEvent e;
            if (ReadEvent(in, where, e)) out.events.push_back(e);
        }
        // The frame is added only once all its events were read, so its start and count always
        // match the list.
        if (in.Ok()) out.frames.push_back({seconds, first, static_cast<std::uint32_t>(count)});
    }

    const std::uint64_t checkCount = in.Varint("the number of checks");
    // A check takes at least nine bytes: one or more for the step and eight for the hash.
    if (in.Ok() && checkCount > in.Left() / 9)
        in.Fail("damaged or cut short: it claims " + std::to_string(checkCount) +
                " checks, more than its bytes can hold");
    std::int64_t frame = 0;
    for (std::uint64_t i = 0; in.Ok() && i < checkCount; ++i) {
        const std::uint64_t step = in.Varint("a check's frame");
        const std::uint64_t hash = in.Fixed(8, "a check's state hash");
        if (!in.Ok()) break;
        // `frame` never passes the frame count, so the subtraction cannot wrap. With 100 frames
        // and the last check at 60, steps 1 to 40 are accepted.
        if (step == 0 || step > out.frames.size() - static_cast<std::uint64_t>(frame)) {
            in.Fail("damaged: check " + std::to_string(i + 1) + " names a frame the file lacks");
            break;
        }
        frame += static_cast<std::int64_t>(step);
        out.checks.push_back({frame, hash});
    }

    // Taken before the checksum is read, so the sum covers exactly the bytes that SealRecording
    // hashed.
    const std::size_t bodyEnd = in.Offset();
    const auto checksum = static_cast<std::uint32_t>(in.Fixed(4, "the checksum"));
    // Content must end with the checksum; extra bytes after it are an error, even when all before
    // them reads well.
    if (in.Ok() && in.Left() != 0)
        in.Fail("damaged: " + std::to_string(in.Left()) + " bytes follow its end");
    if (in.Ok() && checksum != Checksum(bytes.substr(0, bodyEnd)))
        in.Fail("damaged: its checksum does not match what it holds");
    if (!in.Ok()) {
        // A file cut short fails where it ends; any other fault is told by the checksum, which
        // the last four bytes hold, rather than by wherever the damage led the reading astray.
        const bool cutShort = in.Error().rfind("damaged or cut short", 0) == 0;
        // The length test leaves room for the mark, the version byte and the four checksum bytes,
        // and keeps the subtraction from wrapping. If the sum holds, the bytes are as they were
        // sealed, so the reader's own message names the real fault.
        const bool sumHolds =
            bytes.size() >= mark.size() + 5 &&
            Checksum(bytes.substr(0, bytes.size() - 4)) ==
                static_cast<std::uint32_t>(Reader(bytes, bytes.size() - 4).Fixed(4, ""));
        error = cutShort || sumHolds ? in.Error()
                                     : "damaged: its checksum does not match what it holds";
        // Drops whatever was read before the fault, so the caller never gets part of a recording.
        out = InputRecording{};
        return false;
    }
    return true;
}

}  // namespace engine
