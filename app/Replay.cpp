/*
 * Carries a game's starting point and its recorded input to a replay file and back. TagStart
 * writes the start as text tags on an InputRecording, WriteReplay encodes the recording and puts
 * it on disk, and ReadReplay decodes a file and turns the tags into a ReplayStart. Both directions
 * share the tag keys, the platform names and kReplayMark, so changing one of them can make files
 * written before unreadable. The program and content tags are handed back as text and not compared
 * with the running game here.
 */
#include "app/Replay.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/assets/ContentDigest.h"
#include "engine/core/Digest.h"
#include "engine/core/JsonText.h"
#include "engine/services/SaveValue.h"

namespace ashgrove {

namespace {

constexpr const char* kProgram = "program";
constexpr const char* kSeed = "seed";
constexpr const char* kContent = "content";
constexpr const char* kPlatform = "platform";
constexpr const char* kScene = "scene";
constexpr const char* kSave = "save";
constexpr const char* kSaveFile = "save_file";

const char* PlatformName(engine::Platform platform) {
    switch (platform) {
        case engine::Platform::Desktop:
            return "desktop";
        case engine::Platform::Browser:
            return "browser";
        case engine::Platform::IOS:
            return "ios";
    }
    // Reached only by a value outside the cases above, so a platform added to the engine is tagged
    // as desktop until it has a case here and a place in ParsePlatform's list.
    return "desktop";
}

std::optional<engine::Platform> ParsePlatform(const std::string& name) {
    for (auto p : {engine::Platform::Desktop, engine::Platform::Browser, engine::Platform::IOS})
        if (name == PlatformName(p)) return p;
    return std::nullopt;
}

// A signed T accepts a leading minus, which the scene needs for -1; the unsigned seed refuses it.
template <class T>
bool ParseWhole(const std::string& text, T& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// An empty save becomes "[]", so the tag has a text even when nothing is saved.
std::string SaveText(const engine::SaveStore& save) {
    nlohmann::json entries = nlohmann::json::array();
    for (const auto& entry : save.Entries()) {
        entries.push_back({{"key", entry.key},
                           {"type", std::string(engine::SaveTypeName(entry.type))},
                           {"value", entry.value}});
    }
    return entries.dump();
}

// The save's entries as TagStart wrote them; a message saying which entry is wrong.
bool ParseSave(const std::string& text, std::vector<engine::SaveEntry>& out, std::string& error) {
    nlohmann::json entries;
    std::string why;
    if (!engine::ParseJson(text, entries, why)) {
        error = "its saved game is not JSON: " + why;
        return false;
    }
    if (!entries.is_array()) {
        error = "its saved game is not a list of entries";
        return false;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        const std::string where = "saved entry " + std::to_string(i + 1);
        // Each contains comes before its [] because reading an absent key from a const object is
        // undefined, and the string tests come before get, which throws on another type.
        if (!e.is_object() || !e.contains("key") || !e["key"].is_string() || !e.contains("type") ||
            !e["type"].is_string() || !e.contains("value") || !e["value"].is_string()) {
            error = where + " lacks a key, a type or a value";
            return false;
        }
        auto type = engine::ParseSaveType(e["type"].get<std::string>());
        const auto value = e["value"].get<std::string>();
        if (!type || !engine::IsValidSaveValue(*type, value)) {
            error = where + " ('" + e["key"].get<std::string>() + "') holds no value of its type";
            return false;
        }
        out.push_back({e["key"].get<std::string>(), *type, value});
    }
    return true;
}

}  // namespace

std::string ProgramVersion() {
    return std::string("ashgrove ") + ASHGROVE_VERSION;
}

std::string ContentDigestText(const std::filesystem::path& contentDir, std::string& error) {
    std::uint64_t digest = 0;
    if (!engine::ContentDigest(contentDir, digest, error)) return {};
    return engine::Digest::Hex(digest);
}

// Call it before the first frame is played: the save is read as it stands, and one the game has
// already changed would give the replay a different start.
void TagStart(engine::InputRecording& recording, const RuntimeSettings& settings,
              const std::string& contentDigest, Runtime& runtime, int scene) {
    engine::Services& services = runtime.Services();
    recording.SetTag(kProgram, ProgramVersion());
    recording.SetTag(kSeed, std::to_string(settings.seed));
    recording.SetTag(kContent, contentDigest);
    recording.SetTag(kPlatform, PlatformName(services.RunningPlatform()));
    recording.SetTag(kScene, std::to_string(scene));
    recording.SetTag(kSave, SaveText(services.Save()));
    // Kept apart from the entries, since a missing file and a file with no entries both give an
    // empty list.
    recording.SetTag(kSaveFile, services.Save().FileExists() ? "yes" : "no");
}

bool ReadReplay(const std::filesystem::path& file, engine::InputRecording& recording,
                ReplayStart& start, std::string& error) {
    auto fail = [&](const std::string& why) {
        error = file.string() + ": " + why;
        return false;
    };
    std::error_code ec;
    // The size is asked first, so a file that is far too big is refused before it is read into
    // memory.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail("cannot be read: " + ec.message());
    if (size > engine::InputRecording::kMaxFileBytes) {
        return fail("holds " + std::to_string(size) + " bytes, more than the " +
                    std::to_string(engine::InputRecording::kMaxFileBytes) + " a replay may");
    }
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep the line from being read as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) return fail("cannot be read");
    std::string why;
    if (!engine::DecodeRecording(bytes, kReplayMark, recording, why)) return fail(why);

    auto tag = [&](const char* key, std::string& out) {
        const std::string* value = recording.Tag(key);
        if (!value) return fail(std::string("damaged: it does not say its ") + key);
        out = *value;
        return true;
    };
    std::string seed, scene, platform, save, saveFile;
    // Every tag has to be there; the first one missing ends the chain and gives the message.
    if (!tag(kProgram, start.program) || !tag(kContent, start.content) || !tag(kSeed, seed) ||
        !tag(kScene, scene) || !tag(kPlatform, platform) || !tag(kSave, save) ||
        !tag(kSaveFile, saveFile)) {
        return false;
    }
    if (!ParseWhole(seed, start.seed)) return fail("damaged: its seed '" + seed + "' is no seed");
    // A scene of -1 means none was chosen. Only the lower bound is tested, as the length of the
    // build order is not known here.
    if (!ParseWhole(scene, start.scene) || start.scene < -1)
        return fail("damaged: its scene '" + scene + "' is no build index");
    auto knownPlatform = ParsePlatform(platform);
    if (!knownPlatform) return fail("damaged: it names no platform the game runs on");
    start.save.platform = *knownPlatform;
    if (saveFile != "yes" && saveFile != "no")
        return fail("damaged: its save_file is not yes or no");
    start.save.fileExists = saveFile == "yes";
    // ParseSave appends, so entries left from an earlier read must go first.
    start.save.entries.clear();
    if (!ParseSave(save, start.save.entries, why)) return fail("damaged: " + why);
    return true;
}

std::string ReplayBytes(const engine::InputRecording& recording) {
    return engine::EncodeRecording(recording, kReplayMark);
}

bool WriteReplay(const std::filesystem::path& file, const engine::InputRecording& recording,
                 std::string& error) {
    // What the reader would refuse is not written: a game longer than a replay may hold.
    using Limits = engine::InputRecording;
    if (recording.frames.size() > Limits::kMaxFrames ||
        recording.events.size() > Limits::kMaxEvents) {
        error = file.string() + ": the game's " + std::to_string(recording.frames.size()) +
                " frames and " + std::to_string(recording.events.size()) +
                " input events are more than a replay holds (" +
                std::to_string(Limits::kMaxFrames) + " of each)";
        return false;
    }
    const std::string bytes = ReplayBytes(recording);
    // Measured on the encoded bytes because the tags count too: a save with many entries adds to
    // the size without adding a frame.
    if (bytes.size() > Limits::kMaxFileBytes) {
        error = file.string() + ": the game makes " + std::to_string(bytes.size()) +
                " bytes, more than the " + std::to_string(Limits::kMaxFileBytes) +
                " a replay holds";
        return false;
    }
    // The name is extended, not replaced: "run.replay" is written as "run.replay.partial" in the
    // same folder, which keeps the rename from having to cross file systems.
    auto partial = file;
    partial += ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing before the test matters: buffered bytes may be written out only now, and a full
        // disk then shows in the stream's state.
        out.close();
        if (!out) {
            error = partial.string() + ": cannot be written";
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(partial, file, ec);
    if (ec) {
        error = file.string() + ": cannot be written: " + ec.message();
        // The message is already built, so ec may be overwritten here.
        std::filesystem::remove(partial, ec);
        return false;
    }
    return true;
}

}  // namespace ashgrove
