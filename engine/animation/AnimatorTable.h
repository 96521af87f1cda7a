#pragma once
// A state table that animators run: its parameters, its states with the movement each plays on
// the joints, and the transitions between them. A game registers its tables by name; scene files
// and code give an animator a table by that name.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class ParameterKind { Float, Bool, Trigger };

// The procedural movements a state plays on a pose's joints.
enum class Motion {
    Breathe,  // standing, the chest rising and falling, arms at the sides
    Ready,    // standing and breathing with both arms held forward
    Stride,   // legs and arms swinging, quicker as the rate parameter grows (up to 10)
    Aim,      // arms forward, legs stepping toward the direction of two float parameters
    Recoil,   // arms forward, kicked up once over the motion's seconds
    Strike,   // both arms swung down once over the motion's seconds
    Flinch,   // body and head thrown back once over the motion's seconds
    Fall,     // falling backward over the motion's seconds, then lying still
};

struct AnimatorTable {
    struct Parameter {
        std::string name;
        ParameterKind kind = ParameterKind::Float;
    };

    struct State {
        std::string name;
        Motion motion = Motion::Breathe;
        float motionSeconds = 0.0f;  // Recoil, Strike, Flinch and Fall: seconds the movement takes
        std::string rate;            // Stride: a float parameter (a speed, units per second)
        std::string sideways;        // Aim: float parameters of the direction, each within
        std::string forward;         // -aimRange to aimRange; their length is how far it steps
        float aimRange = 5.0f;
        float length = 0.0f;  // above 0: after this many seconds the state hands over to `next`
        std::string next;
        bool final = false;  // transitions from any state do not leave it
    };

    enum class Test { Trigger, True, False, AtLeast, Below };

    struct Condition {
        Test test = Test::Trigger;
        std::string parameter;
        float threshold = 0.0f;  // AtLeast and Below
    };

    // Taken when every condition holds; a trigger tested first is consumed when it is taken.
    // A transition without a trigger into the state it leaves is never taken, so the values
    // that keep a looping state running do not restart it.
    struct Transition {
        std::string from;  // empty: from any state that is not final
        std::string to;
        std::vector<Condition> when;
    };

    std::vector<Parameter> parameters;
    std::vector<State> states;            // an animator starts in the first
    std::vector<Transition> transitions;  // tried in order; the first that holds is taken
};

// A registered table with its names resolved to places, as animators run it.
struct CompiledAnimatorTable {
    static constexpr std::size_t kMaxParameters = 8;
    static constexpr std::size_t kMaxStates = 8;

    struct Parameter {
        int id;  // Animator::Id of the name
        ParameterKind kind;
    };
    struct State {
        std::string name;
        Motion motion;
        float motionSeconds;
        int rate, sideways, forward;  // parameter places; -1 for none
        float aimRange;
        float length;
        int next;
        bool final;
    };
    struct Condition {
        AnimatorTable::Test test;
        int parameter;
        float threshold;
    };
    struct Transition {
        int from;  // -1: any state that is not final
        int to;
        std::array<Condition, 2> when;
        int conditions;
    };

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;

    int ParameterPlace(int id, ParameterKind kind) const;
    int StatePlace(std::string_view stateName) const;
};

// Registers `table` under `name`; a second registration of a name changes nothing. False with
// the reason in `error` when the table is not sound (a name it uses but lacks, a parameter of the
// wrong kind, no states, more than the limits above, more than two conditions on a transition).
bool RegisterAnimatorTable(const std::string& name, const AnimatorTable& table,
                           std::string* error = nullptr);

// The table registered under `name`; null when there is none.
const CompiledAnimatorTable* FindAnimatorTable(std::string_view name);

// The registered tables' names, in order.
std::vector<std::string> AnimatorTableNames();

}  // namespace engine
