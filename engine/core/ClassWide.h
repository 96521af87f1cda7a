#pragma once
// Class-wide state (channels, remembered singletons) outlives scenes; tests reset it between cases.

#include <functional>

namespace engine {

class ClassWide {
  public:
    // Registers a reset to run at every ResetAll; the id removes it again.
    static int OnReset(std::function<void()> reset);
    static void Remove(int id);
    static void ResetAll();
};

}  // namespace engine
