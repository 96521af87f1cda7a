#pragma once
// A surface look: a colour, an image and named shader floats ("_TexLerp"). Authored as a data
// asset or inline; every renderer holds its own copies, so changing one object's look never
// changes another's.

#include <map>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

class Material : public DataAsset {
  public:
    Color color;
    // The second look that the float "_TexLerp" blends toward (0 shows `color`, 1 this one).
    Color secondColor;
    // Texture name; empty draws the plain colour.
    std::string image;
    std::map<std::string, float, std::less<>> floats;

    Color GetColor() const { return color; }
    void SetColor(Color c) { color = c; }
    bool HasFloat(std::string_view name) const { return floats.find(name) != floats.end(); }
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    void SetFloat(const std::string& name, float value) { floats[name] = value; }
};

}  // namespace engine
