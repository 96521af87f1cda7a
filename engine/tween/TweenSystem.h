#pragma once
// Tweens and sequences: values of transforms, colours and floats driven over time, advanced
// once per frame after the step routines.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/System.h"
#include "engine/tween/Easing.h"

namespace engine {

class Transform;
class TweenSystem;
class World;

enum class LoopType {
    Restart,  // every loop runs from the start value to the end value
    Yoyo,     // every second loop runs back from the end value to the start value
};

// A handle to one tween or sequence. It stays valid while its world lives; once the tween has
// completed or was killed it reads inactive and every setting on it does nothing.
class Tween {
  public:
    Tween() = default;

    // Neither completed nor killed.
    bool IsActive() const;

    Tween& SetEase(Ease ease);
    // `loops` runs in all; -1 loops forever (a loop inside a sequence runs once).
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetUnscaled(bool unscaled = true);
    Tween& SetDelay(float seconds);
    // Runs once when the tween completes; never for a killed tween.
    Tween& OnComplete(std::function<void()> action);
    // Starts from this value instead of the target's value at the start, and sets it at once.
    Tween& From(float value);
    Tween& From(Vec3 value);
    Tween& From(Color value);
    Tween& From(Quat value);

    // Stops it where it stands, without completing it or running its completion action.
    void Kill();

    friend bool operator==(const Tween&, const Tween&) = default;

  protected:
    friend class TweenSystem;
    Tween(TweenSystem* system, std::uint32_t slot, std::uint32_t generation)
        : _system(system), _slot(slot), _generation(generation) {}

    TweenSystem* _system = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

// Tweens and callbacks placed on one timeline. A tween handed to a sequence is driven by it
// from then on: its delay and loops take their place when it is placed (so settle them first;
// an endless loop runs once), and the sequence's scaled or unscaled time replaces its own.
// A sequence runs once.
class Sequence : public Tween {
  public:
    Sequence() = default;

    // After everything placed so far.
    Sequence& Append(Tween tween);
    // At the same time as the last tween appended, joined or inserted.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> action);
    Sequence& InsertCallback(float atSeconds, std::function<void()> action);

    Sequence& SetUnscaled(bool unscaled = true) {
        Tween::SetUnscaled(unscaled);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& OnComplete(std::function<void()> action) {
        Tween::OnComplete(std::move(action));
        return *this;
    }

    // Length of the timeline in seconds, without the sequence's own delay.
    float Duration() const;

  private:
    friend class TweenSystem;
    using Tween::Tween;
};

// A routine's wait for a tween or sequence to complete (or to be killed).
WaitUntil WaitForTween(Tween tween);

class TweenSystem final : public System {
  public:
    // The world's tween system, added on first use.
    static TweenSystem& Of(World& world);

    TweenSystem();
    ~TweenSystem() override;

    // Transforms. A tween starts from the target's value when it starts running (its first
    // advance after the delay), unless From set another start; the target's destruction ends it
    // quietly. Deactivation does not: a tween runs on while its target is inactive. A tween made
    // during an advance (by a completion action) first advances on the next frame.
    Tween Move(Transform& target, Vec3 worldPosition, float seconds);
    Tween MoveY(Transform& target, float worldHeight, float seconds);
    // Arcs `jumps` times on the way, each arc `power` high.
    Tween Jump(Transform& target, Vec3 worldPosition, float power, int jumps, float seconds);
    Tween Scale(Transform& target, Vec3 localScale, float seconds);
    Tween Scale(Transform& target, float uniformScale, float seconds);
    Tween Rotate(Transform& target, Quat worldRotation, float seconds);
    // Turns the forward axis toward a world point, as seen from where the tween starts.
    Tween LookAt(Transform& target, Vec3 worldPoint, float seconds, Vec3 up = math::kUp);

    // Any value reached through a getter and a setter; it ends quietly once `watched` reads
    // destroyed (a null lifetime is never destroyed).
    Tween TweenFloat(std::shared_ptr<Lifetime> watched, std::function<float()> get,
                     std::function<void(float)> set, float to, float seconds);
    Tween TweenColor(std::shared_ptr<Lifetime> watched, std::function<Color()> get,
                     std::function<void(Color)> set, Color to, float seconds);

    Sequence NewSequence();

    // Stops without completing them and without their completion actions.
    void KillAll();
    // Every tween of this target (a transform, a component or anything tracked); returns how
    // many were running.
    int KillTarget(const Tracked& target);
    int KillWatching(const Lifetime* watched);

    // Tweens and sequences that are neither completed nor killed.
    int ActiveCount() const;

    void AfterRoutines(float scaledDelta, float unscaledDelta) override;
    // Advances every tween by these deltas now (the frame calls this through AfterRoutines).
    void Update(float scaledDelta, float unscaledDelta);

  private:
    friend class Tween;
    friend class Sequence;
    struct Record;
    struct Item;

    Record* Find(std::uint32_t slot, std::uint32_t generation);
    const Record* Find(std::uint32_t slot, std::uint32_t generation) const;
    Record* Find(const Tween& handle) { return Find(handle._slot, handle._generation); }
    Tween Add(int kind, Transform* transform, std::shared_ptr<Lifetime> watched, float seconds);
    void SetFrom(const Tween& handle, const float* value, int kind);
    void Adopt(const Tween& sequence, const Tween& child, float at, bool moveEnd);
    void AddCallback(const Tween& sequence, std::function<void()> action, float at, bool append);
    void Compact();

    // One record's whole run at `local` seconds since it was placed; true once it has ended.
    bool Advance(std::size_t index, float local);
    bool AdvanceSequence(std::size_t index, float local);
    void Capture(Record& r);
    void Apply(Record& r, float eased, float linear);
    void Put(Record& r, const float* value);
    void Finish(std::size_t index);
    void KillRecord(Record& r);

    std::vector<Record> _records;
    struct Slot {
        std::uint32_t generation = 1;
        std::int32_t index = -1;
    };
    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::size_t _finished = 0;
    int _updating = 0;
};

}  // namespace engine
