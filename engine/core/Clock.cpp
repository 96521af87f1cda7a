/*
 * Keeps the list of reasons for which time stands still.
 */
#include "engine/core/Clock.h"

#include <algorithm>

namespace engine {

void Clock::SetHold(std::string_view reason, bool on) {
    auto it = std::find(_holds.begin(), _holds.end(), reason);
    // Each reason is stored once, so a single erase releases it.
    if (on && it == _holds.end()) _holds.emplace_back(reason);
    if (!on && it != _holds.end()) _holds.erase(it);
}

bool Clock::IsHeld(std::string_view reason) const {
    return std::find(_holds.begin(), _holds.end(), reason) != _holds.end();
}

}  // namespace engine
