/*
 * Runs a registered state table for one character and turns the current state into a pose. Setters
 * write parameters into one float array, where bools and triggers are stored as 0 or 1. Advance
 * then moves the clocks, hands a timed state over to its successor, takes at most one transition
 * and rebuilds the pose from scratch. The table itself is shared and read-only, so everything that
 * differs between characters lives in the animator. Places found in a compiled table are used as
 * array indices without further checks, because compiling has already bounded them.
 */
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Trigonometry.h"
#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kPi = 3.14159265f;

Quat Pitch(float degrees) {
    return math::Euler(degrees, 0.0f, 0.0f);
}
Quat PitchRoll(float pitch, float roll) {
    return math::Euler(pitch, 0.0f, roll);
}

// Legs and arms swinging in opposite phase: `stride` degrees at `rate` steps per second.
void Swing(Pose& pose, float clock, float rate, float stride, float armShare) {
    // A full swing forward and back takes 1 / rate seconds. The left leg moves with the right arm,
    // and the arms reach armShare of the leg angle: 35 degrees at 0.8 gives 28.
    float s = math::Sin(clock * rate * kTau);
    pose.joints[static_cast<int>(Joint::LegL)] = Pitch(stride * s);
    pose.joints[static_cast<int>(Joint::LegR)] = Pitch(-stride * s);
    pose.joints[static_cast<int>(Joint::ArmL)] = Pitch(-stride * armShare * s);
    pose.joints[static_cast<int>(Joint::ArmR)] = Pitch(stride * armShare * s);
}

// How far a one-off movement of `seconds` has gone after `t`, from 0 to 1.
float Progress(float t, float seconds) {
    // A movement of zero length counts as finished, which also avoids the division by zero.
    return seconds > 0.0f ? std::min(t / seconds, 1.0f) : 1.0f;
}

// Controller returns a reference, so the answer for an animator without a table needs a string
// that outlives the call.
const std::string kNoName;

}  // namespace

const char* JointName(Joint joint) {
    static const char* const names[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    auto i = static_cast<std::size_t>(joint);
    // Joint::Count and values outside the enum fall back to "Body" instead of reading past the
    // array.
    return i < std::size(names) ? names[i] : "Body";
}

bool Animator::SetController(std::string_view name) {
    // An unknown name drops the table that was running and still clears the rest. The clock runs
    // on, and the pose changes only at the next Advance.
    _table = FindAnimatorTable(name);
    _values.fill(0.0f);
    _entered.fill(0);
    // The first state is set directly, not through Enter, so TimesEntered does not count this
    // start.
    _state = 0;
    _stateTime = 0.0f;
    return _table != nullptr;
}

const std::string& Animator::Controller() const {
    return _table ? _table->name : kNoName;
}

float* Animator::Value(int id, ParameterKind kind) {
    if (!_table) return nullptr;
    // The kind is part of the lookup, so SetFloat on a bool's id finds nothing and changes
    // nothing. A place found is below kMaxParameters, the size of the value array, because larger
    // tables are refused when compiled.
    const int place = _table->ParameterPlace(id, kind);
    return place < 0 ? nullptr : &_values[static_cast<std::size_t>(place)];
}

const float* Animator::Value(int id, ParameterKind kind) const {
    // Casting const away is sound here since the other overload only looks up and writes nothing.
    return const_cast<Animator*>(this)->Value(id, kind);
}

void Animator::SetFloat(int id, float value) {
    if (float* v = Value(id, ParameterKind::Float)) *v = value;
}

void Animator::SetBool(int id, bool value) {
    if (float* v = Value(id, ParameterKind::Bool)) *v = value ? 1.0f : 0.0f;
}

void Animator::SetTrigger(int id) {
    if (float* v = Value(id, ParameterKind::Trigger)) *v = 1.0f;
}

void Animator::ResetTrigger(int id) {
    if (float* v = Value(id, ParameterKind::Trigger)) *v = 0.0f;
}

float Animator::GetFloat(int id) const {
    const float* v = Value(id, ParameterKind::Float);
    return v ? *v : 0.0f;
}

bool Animator::GetBool(int id) const {
    const float* v = Value(id, ParameterKind::Bool);
    return v && *v != 0.0f;
}

bool Animator::IsTriggerSet(int id) const {
    const float* v = Value(id, ParameterKind::Trigger);
    return v && *v != 0.0f;
}

bool Animator::HasParameter(std::string_view name, ParameterKind kind) const {
    return Value(Id(name), kind) != nullptr;
}

std::string_view Animator::StateName() const {
    // The view points into the registered table, which stays in the registry. Indexing is valid
    // from the start because a table without states cannot be registered.
    return _table ? std::string_view(_table->states[static_cast<std::size_t>(_state)].name)
                  : std::string_view();
}

int Animator::TimesEntered(std::string_view state) const {
    const int place = _table ? _table->StatePlace(state) : -1;
    return place < 0 ? 0 : _entered[static_cast<std::size_t>(place)];
}

void Animator::OnCreate() {
    // Zero seconds still try the transitions and build a pose, so there is one before the first
    // frame.
    Advance(0.0f);
}

void Animator::OnFrame() {
    Advance(GetWorld().Time().DeltaTime());
}

void Animator::Enter(int state) {
    _state = state;
    // Time beyond the old state's length is dropped: leaving a 0.5 second state at 0.52 starts the
    // next one at 0, not 0.02.
    _stateTime = 0.0f;
    ++_entered[static_cast<std::size_t>(state)];
}

bool Animator::Holds(const CompiledAnimatorTable::Condition& c) const {
    const float value = _values[static_cast<std::size_t>(c.parameter)];
    switch (c.test) {
        case AnimatorTable::Test::Trigger:
        case AnimatorTable::Test::True:
            return value != 0.0f;
        case AnimatorTable::Test::False:
            return value == 0.0f;
        case AnimatorTable::Test::AtLeast:
            return value >= c.threshold;
        case AnimatorTable::Test::Below:
            return value < c.threshold;
    }
    return false;
}

void Animator::TakeTransition() {
    const auto& states = _table->states;
    const bool final = states[static_cast<std::size_t>(_state)].final;
    for (const auto& t : _table->transitions) {
        // A final state blocks only the transitions from any state; one that names the final state
        // as its source can still leave it.
        if (t.from < 0 ? final : t.from != _state) continue;
        // Only the first condition can make a transition trigger-driven. A trigger tested second
        // must be set as well, but it is not consumed.
        const bool byTrigger = t.conditions > 0 && t.when[0].test == AnimatorTable::Test::Trigger;
        if (!byTrigger && t.to == _state) continue;
        bool holds = true;
        for (int i = 0; i < t.conditions && holds; ++i)
            holds = Holds(t.when[static_cast<std::size_t>(i)]);
        if (!holds) continue;
        // The trigger is cleared even when the state is not entered again, otherwise it would fire
        // at every following Advance.
        if (byTrigger) _values[static_cast<std::size_t>(t.when[0].parameter)] = 0.0f;
        // A trigger back into the same state restarts it only if the state is timed. With length 0
        // the state keeps its time and its entry count.
        if (t.to != _state || states[static_cast<std::size_t>(t.to)].length > 0.0f) Enter(t.to);
        return;
    }
}

void Animator::Advance(float seconds) {
    _clock += seconds;
    _stateTime += seconds;
    if (_table) {
        const auto& current = _table->states[static_cast<std::size_t>(_state)];
        // The hand-over comes first, so transitions are tested against the new state. Both can
        // happen in one call, but a long step passes through one timed state only: 1 second over
        // two states of 0.3 ends the first and starts the second at 0.
        if (current.length > 0.0f && _stateTime >= current.length) Enter(current.next);
        TakeTransition();
    }
    UpdatePose();
}

void Animator::UpdatePose() {
    engine::Pose pose;
    // Joints that a motion does not mention stay at rest. Nothing carries over from the last pose,
    // so a change of state shows at once, without blending.
    for (auto& q : pose.joints) q = math::Identity();
    auto joint = [&pose](Joint j) -> Quat& { return pose.joints[static_cast<std::size_t>(j)]; };
    if (!_table) {
        _pose = pose;
        return;
    }
    const auto& state = _table->states[static_cast<std::size_t>(_state)];
    auto value = [this](int place) {
        return place < 0 ? 0.0f : _values[static_cast<std::size_t>(place)];
    };
    const float t = _stateTime;
    switch (state.motion) {
        case Motion::Breathe:
        case Motion::Ready: {
            float breath = math::Sin(_clock * 0.5f * kTau);
            joint(Joint::Body) = Pitch(1.5f * breath);
            joint(Joint::Head) = Pitch(-1.0f * breath);
            if (state.motion == Motion::Ready) {
                joint(Joint::ArmL) = Pitch(-80.0f + 2.0f * breath);
                joint(Joint::ArmR) = Pitch(-80.0f + 2.0f * breath);
            } else {
                joint(Joint::ArmL) = PitchRoll(0.0f, 4.0f + 2.0f * breath);
                joint(Joint::ArmR) = PitchRoll(0.0f, -4.0f - 2.0f * breath);
            }
            break;
        }
        case Motion::Stride: {
            // A speed of 5 gives 1.95 swings per second; from 10 upward the rate stays at 2.7.
            float rate = 1.2f + 0.15f * std::min(value(state.rate), 10.0f);
            Swing(pose, _clock, rate, 35.0f, 0.8f);
            joint(Joint::Body) = Pitch(8.0f);
            // The absolute value lifts the body twice per swing, once for each leg.
            pose.lift = 0.05f * std::abs(math::Sin(_clock * rate * kTau));
            break;
        }
        case Motion::Aim: {
            // Legs stepping toward the direction's side and depth.
            const float range = state.aimRange;
            float x = value(state.sideways), z = value(state.forward);
            // With range 5, x = 3 and z = 4 the length is 5, so amount is 1, along 0.8 and side
            // 0.6. With x = 0 and z = 2.5 amount is 0.5 and along is 1, so the legs swing 15
            // degrees instead of 30. The range is above 0 for a registered table.
            float amount = std::min(std::sqrt(x * x + z * z) / range, 1.0f);
            float s = math::Sin(_clock * 1.6f * kTau) * 30.0f * amount;
            // Standing still gives amount 0, which must not become a divisor.
            float along = amount > 0.0f ? z / (range * amount) : 0.0f;
            float side = amount > 0.0f ? x / (range * amount) : 0.0f;
            joint(Joint::LegL) = PitchRoll(s * along, s * side);
            joint(Joint::LegR) = PitchRoll(-s * along, -s * side);
            joint(Joint::ArmL) = Pitch(-85.0f);
            joint(Joint::ArmR) = Pitch(-85.0f);
            break;
        }
        case Motion::Recoil: {
            // Half a sine wave: 0 at the start, 1 at half time and back to about 0 at the end. The
            // arms go from -90 to -75 and return, then hold there because Progress stops at 1.
            float kick = math::Sin(Progress(t, state.motionSeconds) * kPi);
            joint(Joint::ArmL) = Pitch(-90.0f + 15.0f * kick);
            joint(Joint::ArmR) = Pitch(-90.0f + 15.0f * kick);
            joint(Joint::Body) = Pitch(-4.0f * kick);
            break;
        }
        case Motion::Strike: {
            float swing = math::Sin(Progress(t, state.motionSeconds) * kPi);
            joint(Joint::ArmL) = Pitch(-110.0f * swing);
            joint(Joint::ArmR) = Pitch(-110.0f * swing);
            joint(Joint::Body) = Pitch(15.0f * swing);
            break;
        }
        case Motion::Flinch: {
            float flinch = math::Sin(Progress(t, state.motionSeconds) * kPi);
            joint(Joint::Body) = Pitch(-15.0f * flinch);
            joint(Joint::Head) = Pitch(-20.0f * flinch);
            break;
        }
        case Motion::Fall: {
            float fall = Progress(t, state.motionSeconds);
            // Squaring makes the fall speed up: at half time the body has tipped 22.5 of its 90
            // degrees, while arms and lift are halfway. Progress stays at 1 afterwards, so the
            // body remains down.
            joint(Joint::Body) = Pitch(-90.0f * fall * fall);
            joint(Joint::ArmL) = PitchRoll(0.0f, 60.0f * fall);
            joint(Joint::ArmR) = PitchRoll(0.0f, -60.0f * fall);
            pose.lift = -0.4f * fall;
            break;
        }
    }
    _pose = pose;
}

}  // namespace engine
