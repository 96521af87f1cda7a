/*
 * Checks JSON values and turns them into numbers and colours, reporting faults through the
 * FieldReader. ReadNumber and ReadFloats return false once they have reported, so their callers
 * just stop; WholeNumber stays silent and leaves the wording to its caller. CheckNumber and
 * CheckItems come after reading: they report a value outside its limits and change nothing.
 */
#include "engine/core/Fields.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace engine {
namespace detail {

bool ReadNumber(const nlohmann::json& v, double& out, FieldReader& r, bool whole, double lowest,
                double highest, const char* typeName) {
    if (!v.is_number()) {
        r.Fail("expected a number");
        return false;
    }
    double d = v.get<double>();
    if (whole && d != std::floor(d)) {
        r.Fail("expected a whole number");
        return false;
    }
    // A whole type's top is one below a power of two, which a double rounds up to; the
    // power itself is the first value outside.
    bool inside = whole ? d >= lowest && d < highest + 1.0 : d >= lowest && d <= highest;
    if (!std::isfinite(d) || !inside) {
        r.Fail(v.dump() + " does not fit a " + typeName);
        return false;
    }
    out = d;
    return true;
}

// When this fails on a later entry, the ones before it have already been written to `out`.
bool ReadFloats(const nlohmann::json& v, float* out, int count, FieldReader& r) {
    if (!v.is_array() || static_cast<int>(v.size()) != count) {
        r.Fail("expected a list of " + std::to_string(count) + " numbers");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        if (!v[i].is_number()) {
            r.Fail("expected a list of " + std::to_string(count) + " numbers");
            return false;
        }
        double d = 0.0;
        if (!ReadNumber(v[i], d, r, false, -std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::max(), "32-bit number"))
            return false;
        out[i] = static_cast<float>(d);
    }
    return true;
}

bool WholeNumber(const nlohmann::json& v, long long lowest, long long highest, long long& out) {
    // is_number_integer is true of unsigned values too, so they go first: read as signed,
    // 18446744073709551615 would become -1.
    if (v.is_number_unsigned()) {
        auto n = v.get<std::uint64_t>();
        // A negative `highest` cast to unsigned would become a huge bound, hence its own test.
        if (highest < 0 || n > static_cast<std::uint64_t>(highest)) return false;
        out = static_cast<long long>(n);
    } else if (v.is_number_integer()) {
        out = v.get<std::int64_t>();
    } else {
        return false;
    }
    return out >= lowest && out <= highest;
}

namespace {
// As it was written: whole numbers in full, a float's value by the float's shortest text.
std::string Number(double value) {
    if (value == std::floor(value) && std::abs(value) < 1e15) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f", value);
        return text;
    }
    // The range is tested first because casting a double beyond the float range is undefined.
    const bool isFloat = std::abs(value) <= std::numeric_limits<float>::max() &&
                         static_cast<double>(static_cast<float>(value)) == value;
    char text[32];
    // Takes the fewest digits that read back as the same value: the float 0.1, about 0.1000000015
    // as a double, prints as 0.1. Seventeen digits are enough for a double.
    for (int digits = 1; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        double back = std::strtod(text, nullptr);
        if (isFloat ? static_cast<float>(back) == static_cast<float>(value) : back == value) break;
    }
    return text;
}
}  // namespace

// Both ends count as inside, and an infinite end leaves that side open. With limits 0 to 5 and
// unit m, 7 gives "7 is outside 0 to 5 m"; with no upper end, -1 gives "-1 is below the least, 0
// m".
void CheckNumber(double value, const FieldLimits& limits, FieldReader& r) {
    if (value >= limits.min && value <= limits.max) return;
    std::string range =
        value < limits.min && limits.max == std::numeric_limits<double>::infinity()
            ? "below the least, " + Number(limits.min)
        : value > limits.max && limits.min == -std::numeric_limits<double>::infinity()
            ? "above the most, " + Number(limits.max)
            : "outside " + Number(limits.min) + " to " + Number(limits.max);
    if (!limits.unit.empty()) {
        range += ' ';
        range += limits.unit;
    }
    r.Fail(Number(value) + " is " + range);
}

void CheckItems(std::size_t count, const FieldLimits& limits, FieldReader& r) {
    if (count <= limits.maxItems) return;
    r.Fail(std::to_string(count) + " entries, more than the " + std::to_string(limits.maxItems) +
           " the field takes");
}

}  // namespace detail

void FieldTraits<Color>::Read(Color& m, const nlohmann::json& v, FieldReader& r) {
    // Either four floats in 0..1, three (opaque), or a "#rrggbb[aa]" text.
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) return r.Fail("expected a colour as \"#rrggbb\" or a list of numbers");
        unsigned long n = std::stoul(s.substr(1), nullptr, 16);
        // Six digits get an opaque alpha as the low byte: "#ff8000" becomes 0xff8000ff, which
        // reads as 1, 0.502, 0 and 1.
        if (s.size() == 7) n = (n << 8) | 0xff;
        m = {((n >> 24) & 0xff) / 255.0f, ((n >> 16) & 0xff) / 255.0f, ((n >> 8) & 0xff) / 255.0f,
             (n & 0xff) / 255.0f};
        return;
    }
    // Alpha starts opaque and a list of three leaves it so. `m` is assigned last, so a bad list
    // does not change it.
    float c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    const int count = v.is_array() && v.size() == 3 ? 3 : 4;
    if (!detail::ReadFloats(v, c, count, r)) return;
    for (float channel : c) {
        if (channel < 0.0f || channel > 1.0f) {
            return r.Fail("a colour's channels are from 0 to 1, not " + detail::Number(channel));
        }
    }
    m = {c[0], c[1], c[2], c[3]};
}

void FieldTraits<Color32>::Read(Color32& m, const nlohmann::json& v, FieldReader& r) {
    if (!v.is_array() || v.size() != 4) return r.Fail("expected a list of 4 whole numbers 0..255");
    std::uint8_t* out[4] = {&m.r, &m.g, &m.b, &m.a};
    // Channels are stored as they are read, so those before a bad one are already changed.
    for (int i = 0; i < 4; ++i) {
        long long channel = 0;
        if (!detail::WholeNumber(v[i], 0, 255, channel))
            return r.Fail("expected a list of 4 whole numbers 0..255");
        *out[i] = static_cast<std::uint8_t>(channel);
    }
}

}  // namespace engine
