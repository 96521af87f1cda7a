#pragma once
// How much sound a streaming output keeps queued ahead of the speaker: as little as plays
// without gaps. A gap deepens the queue a step, up to a ceiling; a long stretch without one
// makes it a step shallower again, down to the floor. Counted in seconds of sound sent, so it
// follows the stream's own clock and tests drive it with simulated time.

namespace engine {

struct QueueLimits {
    double floor = 0.06;    // s queued when nothing goes wrong, and the least ever
    double ceiling = 0.16;  // s queued at most, above the floor by whole steps
    double step = 0.02;     // s added for a gap, and taken off after a calm stretch
    double calm = 10.0;     // s of sound without a gap before the queue shrinks a step
    double settle = 0.25;   // s of sound after a resume whose gaps the pause left, not a stall
};

class QueueDepth {
  public:
    explicit QueueDepth(const QueueLimits& limits);

    // Seconds of sound to keep queued, floor..ceiling.
    double Target() const;
    // `seconds` of sound went to the speaker since the last call; `ranDry` if the stream was
    // found stopped or with nothing left to play.
    void Played(double seconds, bool ranDry);
    // The output plays again after a pause (a hidden tab, the app in the background): a stream
    // found stopped now is the pause's doing, not a starved queue.
    void Resumed();
    // Gaps that deepened the queue (or would have, at the ceiling).
    int Underruns() const { return _underruns; }

  private:
    QueueLimits _limits;
    int _steps = 0;  // above the floor
    int _maxSteps;
    double _calmFor = 0.0;
    double _settleLeft = 0.0;
    int _underruns = 0;
};

}  // namespace engine
