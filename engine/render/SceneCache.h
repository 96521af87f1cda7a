#pragma once
// What the renderer remembers between frames about the scenes it draws: which kind of view or
// UI component each registered type is, and which mesh each name means.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class MeshRenderer;
class TypeInfo;
}  // namespace engine

namespace engine::render {

// The kinds drawn straight from the world's groups come first, up to Light; the canvas draws
// the rest as its tree.
enum class Kind : std::uint8_t {
    Other,
    Mesh,
    Skinned,
    Sprite,
    Particles,
    Light,
    Canvas,
    UiRect,
    Image,
    Text,
};

struct SceneCache {
    // Every component of one type is of the same kind: the first one met decides. Every
    // component of every canvas element asks each frame: a slot picked by the type's address
    // answers nearly all of them at once.
    Kind KindOf(const Component& c) {
        const Seen& seen = _seen[Slot(c.Type())];
        return seen.type && seen.type == c.Type() ? seen.kind : Learn(c);
    }
    // Takes in meshes added or changed since the last frame.
    void BeginFrame();
    // -1 (reported once per name) when no mesh has the renderer's name.
    int MeshId(const MeshRenderer& r);

    std::vector<Vec3> meshMin, meshMax;  // bounds by mesh id, blend shapes included
    std::vector<std::size_t> meshSlots;  // material slots by mesh id

  private:
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    static Kind Classify(const Component& c);
    static std::size_t Slot(const TypeInfo* type) {
        return (reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull >> 32) % 64;
    }
    Kind Learn(const Component& c);

    struct Seen {
        const TypeInfo* type = nullptr;
        Kind kind = Kind::Other;
    };
    std::array<Seen, 64> _seen{};
    std::vector<std::pair<const TypeInfo*, Kind>> _kinds;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> _meshIds;
    std::string _lastMesh;
    int _lastId = -2;  // below -1: nothing met yet
    std::uint64_t _meshRevision = ~0ull;
    std::unordered_set<std::string> _reported;
};

}  // namespace engine::render
