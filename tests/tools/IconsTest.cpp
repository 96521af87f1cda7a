// The app icons drawn by tools/web/icons: a picture of the asked size, the game's characters in
// its middle and nothing that matters outside the circle a phone keeps when it cuts the icon to
// its shape.

#include <gtest/gtest.h>

#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <cmath>
#include <set>
#include <string>

#include "ToolRun.h"

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    // Three bytes a pixel, row by row from the top, which At relies on for its index.
    std::vector<unsigned char> rgb;

    const unsigned char* At(int x, int y) const { return &rgb[(y * width + x) * 3]; }
};

Picture Load(const fs::path& file) {
    Picture p;
    int channels = 0;
    // The last argument asks for three channels whatever the file holds. A file that cannot be
    // decoded leaves rgb empty.
    unsigned char* pixels = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
    if (!pixels) return p;
    p.rgb.assign(pixels, pixels + p.width * p.height * 3);
    stbi_image_free(pixels);
    return p;
}

// The largest gap in a single channel: (10, 20, 30) against (12, 15, 30) gives 5.
int Difference(const unsigned char* a, const unsigned char* b) {
    int most = 0;
    for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(a[k] - b[k]));
    return most;
}

TEST(IconsTest, EachSizeShowsTheCharactersInsideTheSafeCircle) {
    tooltest::TempDir dir;
    const auto run = tooltest::Execute(std::string(ASHGROVE_WEB_ICONS) + " " +
                                       tooltest::Quoted(ASHGROVE_CONTENT_DIR) + " " +
                                       tooltest::Quoted(dir.Path()) + " 192 512");
    // A machine that cannot draw skips the test; any other failure of the tool still fails it.
    if (run.code != 0 && run.out.find("no OpenGL ES 3 context") != std::string::npos)
        GTEST_SKIP() << run.out;
    ASSERT_EQ(run.code, 0) << run.out;
    for (int size : {192, 512}) {
        SCOPED_TRACE(size);
        const Picture p = Load(dir.Path() / ("icon-" + std::to_string(size) + ".png"));
        ASSERT_EQ(p.width, size);
        ASSERT_EQ(p.height, size);
        // The corner lies farthest from the centre, so it serves as the background colour.
        const unsigned char* grass = p.At(0, 0);
        std::set<int> colours;
        int inside = 0, outside = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const unsigned char* c = p.At(x, y);
                // Keeps the top four bits of each channel, so near shades count as one: (200, 100,
                // 50) becomes 0xC63. Background pixels are counted too.
                colours.insert((c[0] >> 4) << 8 | (c[1] >> 4) << 4 | (c[2] >> 4));
                // A small tolerance lets slight variations of the background pass as background.
                if (Difference(c, grass) <= 8) continue;
                // Measured from the pixel's centre, so the circle sits evenly in an even-sized
                // picture.
                const float dx = x + 0.5f - size / 2.0f, dy = y + 0.5f - size / 2.0f;
                // The radius is 76.8 pixels at 192 and 204.8 at 512.
                ++(std::sqrt(dx * dx + dy * dy) <= 0.4f * size ? inside : outside);
            }
        }
        // A tenth of the picture is about a fifth of the circle: 3686 pixels at 192.
        EXPECT_GT(inside, size * size / 10) << "too little of the characters is drawn";
        EXPECT_EQ(outside, 0) << "something lies where a round cut takes it off";
        EXPECT_GT(colours.size(), 12u);
    }
}

TEST(IconsTest, ASizeOutOfRangeIsRefused) {
    tooltest::TempDir dir;
    const auto run = tooltest::Execute(std::string(ASHGROVE_WEB_ICONS) + " " +
                                       tooltest::Quoted(ASHGROVE_CONTENT_DIR) + " " +
                                       tooltest::Quoted(dir.Path()) + " 8");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.out.find("8 is no icon size"), std::string::npos) << run.out;
    // The refusal has to come before anything is written.
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

}  // namespace
