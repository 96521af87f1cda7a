/*
 * Computes the drawn colour of a graphic, the polygon of an image's visible part, and the path of
 * a font file. FillShape builds the polygon in a unit square with y downward, then stretches it
 * over the given rectangle, so the fill logic does not depend on the element's size.
 */
#include "engine/ui/Graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

Color Graphic::DrawnColor() const {
    return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

float Image::FillAmount() const {
    return std::clamp(fillAmount, 0.0f, 1.0f);
}

void Image::SetFillAmount(float amount) {
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

namespace {

// Unit vectors from the centre towards the middle of a side, y downward; a radial fill starts
// along one of them.
Vec2 SideDirection(FillOrigin origin) {
    switch (origin) {
        case FillOrigin::Left:
            return {-1.0f, 0.0f};
        case FillOrigin::Right:
            return {1.0f, 0.0f};
        case FillOrigin::Top:
            return {0.0f, -1.0f};
        case FillOrigin::Bottom:
            return {0.0f, 1.0f};
    }
    return {0.0f, -1.0f};
}

// Where the ray from the centre of the unit square (y downward) leaves it.
Vec2 OnEdge(Vec2 direction) {
    // Scaling the longer component to 0.5 lands the point on the square's border: (0.6, -0.8) has
    // m = 0.8 and ends at (0.875, 0). The direction must not be zero.
    float m = std::max(std::abs(direction.x), std::abs(direction.y));
    return Vec2(0.5f) + direction * (0.5f / m);
}

std::vector<Vec2> UnitShape(const Image& image) {
    float f = image.FillAmount();
    switch (image.fillMethod) {
        case FillMethod::None:
            return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        case FillMethod::Horizontal: {
            if (f <= 0.0f) return {};
            // Any origin but Right fills from the left. With f = 0.25 and Right, a is 0.75 and the
            // strip covers 0.75 to 1.
            float a = image.fillOrigin == FillOrigin::Right ? 1.0f - f : 0.0f;
            return {{a, 0}, {a + f, 0}, {a + f, 1}, {a, 1}};
        }
        case FillMethod::Vertical: {
            if (f <= 0.0f) return {};
            // Any origin but Top fills from the bottom: f = 0.25 gives a = 0.75, the lowest
            // quarter.
            float a = image.fillOrigin == FillOrigin::Top ? 0.0f : 1.0f - f;
            return {{0, a}, {1, a}, {1, a + f}, {0, a + f}};
        }
        case FillMethod::Radial: {
            if (f <= 0.0f) return {};
            Vec2 start = SideDirection(image.fillOrigin);
            // Clockwise on a y-down screen turns up toward right.
            Vec2 side = image.fillClockwise ? Vec2(-start.y, start.x) : Vec2(start.y, -start.x);
            float end = f * 360.0f;
            std::vector<Vec2> fan{Vec2(0.5f)};
            auto at = [&](float degrees) {
                float r = degrees * math::kDeg2Rad;
                fan.push_back(OnEdge(start * std::cos(r) + side * std::sin(r)));
            };
            at(0.0f);
            // Seen from the middle of any side, the corners lie at 45, 135, 225 and 315 degrees.
            // Each one passed needs its own point, or the outline would cut across it. A quarter
            // clockwise from Top gives the centre, (0.5, 0), (1, 0) and (1, 0.5).
            for (float corner = 45.0f; corner < end; corner += 90.0f) at(corner);
            // At a full fill this comes back to the starting point, which closes the fan.
            at(end);
            return fan;
        }
    }
    return {};
}

}  // namespace

std::vector<Vec2> Image::FillShape(const Box2& rect) const {
    std::vector<Vec2> shape = UnitShape(*this);
    for (auto& p : shape) p = rect.min + p * rect.Size();
    return shape;
}

std::filesystem::path FindFontFile(const std::string& font,
                                   const std::filesystem::path& firstFolder) {
    std::vector<std::filesystem::path> folders;
    if (!firstFolder.empty()) folders.push_back(firstFolder);
    folders.emplace_back("/usr/share/fonts/truetype/dejavu");
    folders.emplace_back("/usr/share/fonts/truetype");
    folders.emplace_back("/usr/share/fonts");
    for (auto& folder : folders) {
        std::error_code ec;
        auto file = folder / (font + ".ttf");
        // The error_code overload reports failure as false instead of throwing, so an unreadable
        // folder is simply passed over. Subfolders are not searched.
        if (std::filesystem::exists(file, ec)) return file;
    }
    return {};
}

}  // namespace engine
