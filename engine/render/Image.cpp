/*
 * Looks up single pixels of an RGBA byte picture and encodes whole pictures as PNG through
 * stb_image_write, whose implementation is compiled here.
 */
#include "engine/render/Image.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine::render {

Color32 Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Four bytes a pixel, row after row: in a picture 10 wide, x 3 and y 2 give (2 * 10 + 3) * 4 =
    // 92.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

bool SavePng(const std::string& path, const Image& image, std::string* error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
        if (error) *error = path + ": the picture is empty";
        return false;
    }
    if (!stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                        image.width * 4)) {
        if (error) *error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace engine::render
