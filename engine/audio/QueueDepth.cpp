/*
 * Steps the queue's depth up at a counted gap and back down after enough calm playback.
 */
#include "engine/audio/QueueDepth.h"

#include <algorithm>
#include <cmath>

namespace engine {

// With the default limits, (0.16 - 0.06) / 0.02 gives five steps; rounding absorbs the division's
// binary error.
QueueDepth::QueueDepth(const QueueLimits& limits)
    : _limits(limits),
      _maxSteps(limits.step > 0.0 ? std::max(0, static_cast<int>(std::lround(
                                                    (limits.ceiling - limits.floor) / limits.step)))
                                  : 0) {}

double QueueDepth::Target() const {
    return _limits.floor + _steps * _limits.step;
}

void QueueDepth::Played(double seconds, bool ranDry) {
    // Read before the countdown, so a gap in the report that uses up the settle time is still
    // excused.
    const bool settling = _settleLeft > 0.0;
    _settleLeft = std::max(0.0, _settleLeft - seconds);
    if (ranDry && !settling) {
        ++_underruns;
        _steps = std::min(_steps + 1, _maxSteps);
        _calmFor = 0.0;
        return;
    }
    _calmFor += seconds;
    if (_calmFor >= _limits.calm) {
        _calmFor = 0.0;
        _steps = std::max(_steps - 1, 0);
    }
}

void QueueDepth::Resumed() {
    _settleLeft = _limits.settle;
}

}  // namespace engine
