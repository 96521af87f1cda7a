#pragma once
// Registers the look-and-feel components: feedback, pop-ups, the wave label.

namespace game {

void RegisterFeedbackTypes();

}  // namespace game
