/*
 * Reads a named shader float, or the caller's fallback when unset.
 */
#include "engine/view/Material.h"

namespace engine {

float Material::GetFloat(std::string_view name, float fallback) const {
    auto it = floats.find(name);
    return it == floats.end() ? fallback : it->second;
}

}  // namespace engine
