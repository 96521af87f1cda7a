#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace engine {
namespace {

constexpr float kTau = 6.28318530718f;
constexpr float kRunSpeed = 0.1f;  // below this a character stands

constexpr int kSpeed = Animator::Id("Speed");
constexpr int kMoveX = Animator::Id("MoveX");
constexpr int kMoveZ = Animator::Id("MoveZ");
constexpr int kFire = Animator::Id("Fire");
constexpr int kDead = Animator::Id("Dead");
constexpr int kAttack = Animator::Id("Attack");
constexpr int kDamage = Animator::Id("Damage");
constexpr int kIdle = Animator::Id("Idle");

struct ParameterDef {
    int id;
    ParameterKind kind;
};

enum class Test { None, Trigger, BoolTrue, BoolFalse, AtLeast, Below };

struct Condition {
    Test test = Test::None;
    int id = 0;
    float threshold = 0.0f;
};

constexpr AnimState kAnyState = static_cast<AnimState>(-1);

struct Transition {
    AnimState from;  // kAnyState: every state but a final one
    AnimState to;
    Condition first;
    Condition second;
};

// A one-shot state hands over to `next` after `length` seconds; 0 loops.
struct StateDef {
    AnimState state;
    float length;
    AnimState next;
    bool final;
};

struct ControllerDef {
    std::vector<ParameterDef> parameters;
    std::vector<Transition> transitions;  // the first that holds is taken
    std::vector<StateDef> states;
};

const ControllerDef& Definition(AnimatorController controller) {
    using S = AnimState;
    using K = ParameterKind;
    static const ControllerDef character{
        {{kSpeed, K::Float},
         {kMoveX, K::Float},
         {kMoveZ, K::Float},
         {kFire, K::Bool},
         {kDead, K::Trigger}},
        {
            {kAnyState, S::Dead, {Test::Trigger, kDead}, {}},
            {S::Idle, S::Fire, {Test::BoolTrue, kFire}, {}},
            {S::Run, S::Fire, {Test::BoolTrue, kFire}, {}},
            {S::Fire, S::Run, {Test::BoolFalse, kFire}, {Test::AtLeast, kSpeed, kRunSpeed}},
            {S::Fire, S::Idle, {Test::BoolFalse, kFire}, {}},
            {S::Idle, S::Run, {Test::AtLeast, kSpeed, kRunSpeed}, {}},
            {S::Run, S::Idle, {Test::Below, kSpeed, kRunSpeed}, {}},
        },
        {{S::Dead, 0.0f, S::Dead, true}},
    };
    static const ControllerDef agent{
        {{kSpeed, K::Float}, {kAttack, K::Trigger}, {kDamage, K::Trigger}},
        {
            {kAnyState, S::Damage, {Test::Trigger, kDamage}, {}},
            {kAnyState, S::Attack, {Test::Trigger, kAttack}, {}},
            {S::Idle, S::Run, {Test::AtLeast, kSpeed, kRunSpeed}, {}},
            {S::Run, S::Idle, {Test::Below, kSpeed, kRunSpeed}, {}},
        },
        {{S::Attack, 0.6f, S::Idle, false}, {S::Damage, 0.3f, S::Idle, false}},
    };
    // A shooter's "Idle" waits for a running volley's pose to end before it is consumed.
    static const ControllerDef shooter{
        {{kIdle, K::Trigger}, {kFire, K::Trigger}},
        {
            {kAnyState, S::Fire, {Test::Trigger, kFire}, {}},
            {S::Idle, S::Idle, {Test::Trigger, kIdle}, {}},
        },
        {{S::Fire, 0.35f, S::Idle, false}},
    };
    switch (controller) {
        case AnimatorController::Agent:
            return agent;
        case AnimatorController::Shooter:
            return shooter;
        default:
            return character;
    }
}

StateDef StateOf(const ControllerDef& def, AnimState state) {
    for (const auto& s : def.states)
        if (s.state == state) return s;
    return {state, 0.0f, state, false};
}

Quat Pitch(float degrees) {
    return math::Euler(degrees, 0.0f, 0.0f);
}
Quat PitchRoll(float pitch, float roll) {
    return math::Euler(pitch, 0.0f, roll);
}

// Legs and arms swinging in opposite phase: `stride` degrees at `rate` steps per second.
void Swing(Pose& pose, float clock, float rate, float stride, float armShare) {
    float s = std::sin(clock * rate * kTau);
    pose.joints[static_cast<int>(Joint::LegL)] = Pitch(stride * s);
    pose.joints[static_cast<int>(Joint::LegR)] = Pitch(-stride * s);
    pose.joints[static_cast<int>(Joint::ArmL)] = Pitch(-stride * armShare * s);
    pose.joints[static_cast<int>(Joint::ArmR)] = Pitch(stride * armShare * s);
}

}  // namespace

const char* AnimStateName(AnimState state) {
    static const char* const names[] = {"Idle", "Run", "Fire", "Attack", "Damage", "Dead"};
    auto i = static_cast<std::size_t>(state);
    return i < std::size(names) ? names[i] : "Idle";
}

const char* JointName(Joint joint) {
    static const char* const names[] = {"Body", "Head", "ArmL", "ArmR", "LegL", "LegR"};
    auto i = static_cast<std::size_t>(joint);
    return i < std::size(names) ? names[i] : "Body";
}

void Animator::EnsureBuilt() const {
    if (_built && _builtFor == controller) return;
    _parameters.clear();
    for (const auto& p : Definition(controller).parameters)
        _parameters.push_back({p.id, p.kind, 0.0f});
    _builtFor = controller;
    _built = true;
}

Animator::Parameter* Animator::Find(int id, ParameterKind kind) const {
    EnsureBuilt();
    for (auto& p : _parameters)
        if (p.id == id && p.kind == kind) return &p;
    return nullptr;
}

void Animator::SetFloat(int id, float value) {
    if (Parameter* p = Find(id, ParameterKind::Float)) p->value = value;
}

void Animator::SetBool(int id, bool value) {
    if (Parameter* p = Find(id, ParameterKind::Bool)) p->value = value ? 1.0f : 0.0f;
}

void Animator::SetTrigger(int id) {
    if (Parameter* p = Find(id, ParameterKind::Trigger)) p->value = 1.0f;
}

void Animator::ResetTrigger(int id) {
    if (Parameter* p = Find(id, ParameterKind::Trigger)) p->value = 0.0f;
}

float Animator::GetFloat(int id) const {
    const Parameter* p = Find(id, ParameterKind::Float);
    return p ? p->value : 0.0f;
}

bool Animator::GetBool(int id) const {
    const Parameter* p = Find(id, ParameterKind::Bool);
    return p && p->value != 0.0f;
}

bool Animator::IsTriggerSet(int id) const {
    const Parameter* p = Find(id, ParameterKind::Trigger);
    return p && p->value != 0.0f;
}

bool Animator::HasParameter(std::string_view name, ParameterKind kind) const {
    return Find(Id(name), kind) != nullptr;
}

void Animator::OnCreate() {
    Advance(0.0f);
}

void Animator::OnFrame() {
    Advance(GetWorld().Time().DeltaTime());
}

void Animator::Enter(AnimState state) {
    _state = state;
    _stateTime = 0.0f;
    ++_entered[static_cast<std::size_t>(state)];
}

void Animator::TakeTransition() {
    const ControllerDef& def = Definition(controller);
    StateDef current = StateOf(def, _state);
    auto holds = [this](const Condition& c) {
        switch (c.test) {
            case Test::None:
                return true;
            case Test::Trigger:
                return IsTriggerSet(c.id);
            case Test::BoolTrue:
                return GetBool(c.id);
            case Test::BoolFalse:
                return !GetBool(c.id);
            case Test::AtLeast:
                return GetFloat(c.id) >= c.threshold;
            case Test::Below:
                return GetFloat(c.id) < c.threshold;
        }
        return false;
    };
    for (const Transition& t : def.transitions) {
        if (t.from == kAnyState ? current.final : t.from != _state) continue;
        bool byTrigger = t.first.test == Test::Trigger;
        // A looping state is not re-entered by the values that keep it running.
        if (!byTrigger && t.to == _state) continue;
        if (!holds(t.first) || !holds(t.second)) continue;
        if (byTrigger) ResetTrigger(t.first.id);
        if (t.to != _state || StateOf(def, t.to).length > 0.0f) Enter(t.to);
        return;
    }
}

void Animator::Advance(float seconds) {
    const ControllerDef& def = Definition(controller);
    EnsureBuilt();
    _clock += seconds;
    _stateTime += seconds;
    StateDef current = StateOf(def, _state);
    if (current.length > 0.0f && _stateTime >= current.length) Enter(current.next);
    TakeTransition();

    Pose pose;
    for (auto& q : pose.joints) q = math::Identity();
    auto joint = [&pose](Joint j) -> Quat& { return pose.joints[static_cast<std::size_t>(j)]; };
    float t = _stateTime;
    switch (_state) {
        case AnimState::Idle: {
            float breath = std::sin(_clock * 0.5f * kTau);
            joint(Joint::Body) = Pitch(1.5f * breath);
            joint(Joint::Head) = Pitch(-1.0f * breath);
            joint(Joint::ArmL) = PitchRoll(0.0f, 4.0f + 2.0f * breath);
            joint(Joint::ArmR) = PitchRoll(0.0f, -4.0f - 2.0f * breath);
            if (controller == AnimatorController::Shooter) {
                joint(Joint::ArmL) = Pitch(-80.0f + 2.0f * breath);
                joint(Joint::ArmR) = Pitch(-80.0f + 2.0f * breath);
            }
            break;
        }
        case AnimState::Run: {
            float speed = GetFloat(kSpeed);
            float rate = 1.2f + 0.15f * std::min(speed, 10.0f);
            Swing(pose, _clock, rate, 35.0f, 0.8f);
            joint(Joint::Body) = Pitch(8.0f);
            pose.lift = 0.05f * std::abs(std::sin(_clock * rate * kTau));
            break;
        }
        case AnimState::Fire: {
            if (controller == AnimatorController::Shooter) {
                float kick = std::sin(std::min(t / 0.35f, 1.0f) * 3.14159265f);
                joint(Joint::ArmL) = Pitch(-90.0f + 15.0f * kick);
                joint(Joint::ArmR) = Pitch(-90.0f + 15.0f * kick);
                joint(Joint::Body) = Pitch(-4.0f * kick);
                break;
            }
            // Aiming: arms held forward, legs stepping toward the stick's side and depth.
            float x = GetFloat(kMoveX), z = GetFloat(kMoveZ);
            float amount = std::min(std::sqrt(x * x + z * z) / 5.0f, 1.0f);
            float s = std::sin(_clock * 1.6f * kTau) * 30.0f * amount;
            float along = amount > 0.0f ? z / (5.0f * amount) : 0.0f;
            float side = amount > 0.0f ? x / (5.0f * amount) : 0.0f;
            joint(Joint::LegL) = PitchRoll(s * along, s * side);
            joint(Joint::LegR) = PitchRoll(-s * along, -s * side);
            joint(Joint::ArmL) = Pitch(-85.0f);
            joint(Joint::ArmR) = Pitch(-85.0f);
            break;
        }
        case AnimState::Attack: {
            float swing = std::sin(std::min(t / 0.6f, 1.0f) * 3.14159265f);
            joint(Joint::ArmL) = Pitch(-110.0f * swing);
            joint(Joint::ArmR) = Pitch(-110.0f * swing);
            joint(Joint::Body) = Pitch(15.0f * swing);
            break;
        }
        case AnimState::Damage: {
            float flinch = std::sin(std::min(t / 0.3f, 1.0f) * 3.14159265f);
            joint(Joint::Body) = Pitch(-15.0f * flinch);
            joint(Joint::Head) = Pitch(-20.0f * flinch);
            break;
        }
        case AnimState::Dead: {
            float fall = std::min(t / 0.5f, 1.0f);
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
