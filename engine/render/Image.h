#pragma once
// Pixels read back from a frame, and writing them as a PNG file.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine::render {

// RGBA bytes, rows from the top of the picture down.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Color32 At(int x, int y) const;
};

// False with a message naming the file when it cannot be written.
bool SavePng(const std::string& path, const Image& image, std::string* error = nullptr);

}  // namespace engine::render
