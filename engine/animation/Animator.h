#pragma once
// A character's animator: float, bool and trigger parameters drive a small state table whose
// current state produces a pose of named joints, which the renderer reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Which parameters and states an animator has.
enum class AnimatorController {
    Character,  // the player: "Speed", "MoveX", "MoveZ", bool "Fire", trigger "Dead"
    Agent,      // a zombie or a person: "Speed", triggers "Attack" and "Damage"
    Shooter,    // a turret's shooter: triggers "Idle" and "Fire"
};

enum class AnimState { Idle, Run, Fire, Attack, Damage, Dead };
const char* AnimStateName(AnimState state);

enum class Joint { Body, Head, ArmL, ArmR, LegL, LegR, Count };
const char* JointName(Joint joint);

// Local rotations of the joints, and how far the body is lifted from its rest height.
struct Pose {
    std::array<Quat, static_cast<std::size_t>(Joint::Count)> joints{};
    float lift = 0.0f;

    Quat Rotation(Joint joint) const { return joints[static_cast<std::size_t>(joint)]; }
};

enum class ParameterKind { Float, Bool, Trigger };

class Animator : public Component {
  public:
    AnimatorController controller = AnimatorController::Character;

    // The stable id of a parameter name (32-bit FNV-1a).
    static constexpr int Id(std::string_view name) {
        std::uint32_t hash = 2166136261u;
        for (char c : name) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    // A parameter the controller lacks, or one of another kind, is left alone.
    void SetFloat(std::string_view name, float value) { SetFloat(Id(name), value); }
    void SetFloat(int id, float value);
    void SetBool(std::string_view name, bool value) { SetBool(Id(name), value); }
    void SetBool(int id, bool value);
    // Stays set until a transition of the current state consumes it.
    void SetTrigger(std::string_view name) { SetTrigger(Id(name)); }
    void SetTrigger(int id);
    void ResetTrigger(std::string_view name) { ResetTrigger(Id(name)); }
    void ResetTrigger(int id);

    float GetFloat(std::string_view name) const { return GetFloat(Id(name)); }
    float GetFloat(int id) const;
    bool GetBool(std::string_view name) const { return GetBool(Id(name)); }
    bool GetBool(int id) const;
    bool IsTriggerSet(std::string_view name) const { return IsTriggerSet(Id(name)); }
    bool IsTriggerSet(int id) const;
    bool HasParameter(std::string_view name, ParameterKind kind) const;

    AnimState State() const { return _state; }
    // Seconds in the current state, in scaled time.
    float StateTime() const { return _stateTime; }
    // How often a state was entered (a re-entered one-shot counts again).
    int TimesEntered(AnimState state) const { return _entered[static_cast<std::size_t>(state)]; }
    const Pose& CurrentPose() const { return _pose; }

    // Runs the state table and the pose for `seconds` (the frame tick does it with the frame's
    // scaled delta).
    void Advance(float seconds);

    void OnCreate() override;
    void OnFrame() override;

  private:
    struct Parameter {
        int id;
        ParameterKind kind;
        float value;
    };
    // The controller's parameters, rebuilt when a scene file or code changed the controller.
    void EnsureBuilt() const;
    Parameter* Find(int id, ParameterKind kind) const;
    void Enter(AnimState state);
    void TakeTransition();

    mutable std::vector<Parameter> _parameters;
    mutable AnimatorController _builtFor = AnimatorController::Character;
    mutable bool _built = false;
    AnimState _state = AnimState::Idle;
    float _stateTime = 0.0f;
    float _clock = 0.0f;
    std::array<int, 6> _entered{};
    Pose _pose;
};

}  // namespace engine
