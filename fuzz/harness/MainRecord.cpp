/*
 * Parses fuzzed text as JSON and as a game record, and checks that an accepted record survives
 * being written and read.
 */
#include <cstdlib>
#include <string>
#include <string_view>

#include "Harnesses.h"
#include "engine/core/JsonText.h"
#include "game/ashgrove/data/GameData.h"

namespace fuzz {

int MainRecord(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    nlohmann::json parsed;
    engine::ParseJson(text, parsed, error);
    engine::JsonDepth(text);
    std::optional<game::GameData> record = game::GameData::FromJson(text, error);
    if (!record) return 0;
    // What the game writes back reads back the same.
    const std::string written = record->ToJson();
    // The first text may differ from the written one in spacing or order, so the comparison is
    // between two written forms; the list size is compared as well, to catch entries lost on the
    // way.
    std::optional<game::GameData> again = game::GameData::FromJson(written, error);
    if (!again || again->DefenseDataList.size() != record->DefenseDataList.size() ||
        again->ToJson() != written)
        std::abort();
    return 0;
}

}  // namespace fuzz
