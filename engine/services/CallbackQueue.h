#pragma once
// Callbacks that outside services answer with on a later frame, run at the start of a frame.

#include <functional>
#include <utility>
#include <vector>

namespace engine {

class CallbackQueue {
  public:
    void Post(std::function<void()> callback) { _posted.push_back(std::move(callback)); }
    // Runs what was posted before this call; callbacks posted while running wait for the next.
    void RunPosted() {
        std::vector<std::function<void()>> due;
        due.swap(_posted);
        for (auto& callback : due) callback();
    }
    bool Empty() const { return _posted.empty(); }

  private:
    std::vector<std::function<void()>> _posted;
};

}  // namespace engine
