/*
 * Builds the JSON text in one pass over the world: size and insets come from its Input, then one
 * object is added per visible element. The ordered JSON type keeps keys in the order they are set,
 * so the order of the statements is the order in the text.
 */
#include "app/UiDump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/input/Input.h"
#include "engine/ui/ScreenElements.h"

namespace ashgrove {

namespace {
// Hundredths of a pixel: enough for any layout check, short enough to read.
double Round(float v) {
    // 10.126 becomes 1012.6, then 1013, then 10.13; dividing as a double keeps long float tails
    // out of the printed number.
    return std::round(static_cast<double>(v) * 100.0) / 100.0;
}
}  // namespace

std::string UiDumpJson(engine::World& world) {
    nlohmann::ordered_json dump;
    // A world without an Input reports its size as 0 by 0.
    engine::Vec2 screen{0.0f};
    engine::SafeInsets safe;
    if (engine::Input* input = engine::Input::Of(world)) {
        screen = input->ScreenSize();
        safe = input->Safe();
    }
    dump["size"] = {std::lround(screen.x), std::lround(screen.y)};
    dump["safe"] = {Round(safe.top), Round(safe.right), Round(safe.bottom), Round(safe.left)};
    auto elements = nlohmann::ordered_json::array();
    for (const engine::ScreenElement& e : engine::VisibleScreenElements(world)) {
        nlohmann::ordered_json item;
        item["name"] = e.name;
        item["kind"] = engine::ElementKindName(e.kind);
        const engine::Vec2 size = e.rect.Size();
        item["rect"] = {Round(e.rect.min.x), Round(e.rect.min.y), Round(size.x), Round(size.y)};
        if (e.kind == engine::ElementKind::Text) {
            item["text"] = e.text;
            item["size"] = Round(e.textSize);
        }
        elements.push_back(std::move(item));
    }
    dump["elements"] = std::move(elements);
    return dump.dump();
}

}  // namespace ashgrove
