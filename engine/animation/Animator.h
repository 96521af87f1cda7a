#pragma once
// A character's animator: float, bool and trigger parameters drive the state table it was given,
// whose current state produces a pose of named joints, which the renderer reads.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/animation/AnimatorTable.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

enum class Joint { Body, Head, ArmL, ArmR, LegL, LegR, Count };
const char* JointName(Joint joint);

// Local rotations of the joints, and how far the body is lifted from its rest height.
struct Pose {
    std::array<Quat, static_cast<std::size_t>(Joint::Count)> joints{};
    float lift = 0.0f;

    Quat Rotation(Joint joint) const { return joints[static_cast<std::size_t>(joint)]; }
};

class Animator : public Component {
  public:
    // The stable id of a parameter name (32-bit FNV-1a).
    static constexpr int Id(std::string_view name) {
        std::uint32_t hash = 2166136261u;
        for (char c : name) {
            hash ^= static_cast<std::uint8_t>(c);
            hash *= 16777619u;
        }
        return static_cast<int>(hash);
    }

    // Runs the table registered under `name` from its first state, every parameter cleared;
    // false (and no table) when none is registered by that name.
    bool SetController(std::string_view name);
    // The name of the table it runs; empty when it has none.
    const std::string& Controller() const;

    // A parameter the table lacks, or one of another kind, is left alone.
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

    // The current state's name; empty without a table.
    std::string_view StateName() const;
    // Seconds in the current state, in scaled time.
    float StateTime() const { return _stateTime; }
    // How often the named state was entered (a re-entered one-shot counts again).
    int TimesEntered(std::string_view state) const;
    const Pose& CurrentPose() const { return _pose; }

    // Runs the state table and the pose for `seconds` (the frame tick does it with the frame's
    // scaled delta).
    void Advance(float seconds);

    void OnCreate() override;
    void OnFrame() override;

  private:
    float* Value(int id, ParameterKind kind);
    const float* Value(int id, ParameterKind kind) const;
    bool Holds(const CompiledAnimatorTable::Condition& condition) const;
    void Enter(int state);
    void TakeTransition();
    void UpdatePose();

    const CompiledAnimatorTable* _table = nullptr;
    std::array<float, CompiledAnimatorTable::kMaxParameters> _values{};
    std::array<int, CompiledAnimatorTable::kMaxStates> _entered{};
    int _state = 0;
    float _stateTime = 0.0f;
    float _clock = 0.0f;
    engine::Pose _pose;
};

}  // namespace engine
