#include "game/ashgrove/look/AnimatorControllers.h"

#include <string>

#include "engine/animation/AnimatorTable.h"
#include "engine/core/Log.h"

namespace game {
namespace {

using K = engine::ParameterKind;
using M = engine::Motion;
using T = engine::AnimatorTable::Test;
using Table = engine::AnimatorTable;

constexpr float kRunSpeed = 0.1f;  // units per second; below it a character stands

Table::State Loop(const char* name, M motion) {
    Table::State state;
    state.name = name;
    state.motion = motion;
    return state;
}

Table::State Stride(const char* name) {
    Table::State state = Loop(name, M::Stride);
    state.rate = "Speed";
    return state;
}

// Plays `motion` once over `seconds`, then hands over to `next`.
Table::State Once(const char* name, M motion, float seconds, const char* next) {
    Table::State state = Loop(name, motion);
    state.motionSeconds = seconds;
    state.length = seconds;
    state.next = next;
    return state;
}

// The player: "Speed", the stick's "MoveX" and "MoveZ" (each -5 to 5) while it aims, "Fire"
// while it shoots and "Dead" once its health is used up.
Table Character() {
    Table table;
    table.parameters = {{"Speed", K::Float},
                        {"MoveX", K::Float},
                        {"MoveZ", K::Float},
                        {"Fire", K::Bool},
                        {"Dead", K::Trigger}};
    Table::State aim = Loop("Fire", M::Aim);
    aim.sideways = "MoveX";
    aim.forward = "MoveZ";
    aim.aimRange = 5.0f;
    Table::State dead = Loop("Dead", M::Fall);
    dead.motionSeconds = 0.5f;
    dead.final = true;
    table.states = {Loop("Idle", M::Breathe), Stride("Run"), aim, dead};
    table.transitions = {
        {"", "Dead", {{T::Trigger, "Dead"}}},
        {"Idle", "Fire", {{T::True, "Fire"}}},
        {"Run", "Fire", {{T::True, "Fire"}}},
        {"Fire", "Run", {{T::False, "Fire"}, {T::AtLeast, "Speed", kRunSpeed}}},
        {"Fire", "Idle", {{T::False, "Fire"}}},
        {"Idle", "Run", {{T::AtLeast, "Speed", kRunSpeed}}},
        {"Run", "Idle", {{T::Below, "Speed", kRunSpeed}}},
    };
    return table;
}

// A zombie or a person: "Speed", a zombie's "Attack" and the "Damage" of a hit.
Table Agent() {
    Table table;
    table.parameters = {{"Speed", K::Float}, {"Attack", K::Trigger}, {"Damage", K::Trigger}};
    table.states = {Loop("Idle", M::Breathe), Stride("Run"),
                    Once("Attack", M::Strike, 0.6f, "Idle"),
                    Once("Damage", M::Flinch, 0.3f, "Idle")};
    table.transitions = {
        {"", "Damage", {{T::Trigger, "Damage"}}},
        {"", "Attack", {{T::Trigger, "Attack"}}},
        {"Idle", "Run", {{T::AtLeast, "Speed", kRunSpeed}}},
        {"Run", "Idle", {{T::Below, "Speed", kRunSpeed}}},
    };
    return table;
}

// A turret's shooter: "Fire" for each volley, "Idle" on every step without a target. An
// "Idle" set during a volley waits for the volley's pose to end before it is consumed.
Table Shooter() {
    Table table;
    table.parameters = {{"Idle", K::Trigger}, {"Fire", K::Trigger}};
    table.states = {Loop("Idle", M::Ready), Once("Fire", M::Recoil, 0.35f, "Idle")};
    table.transitions = {
        {"", "Fire", {{T::Trigger, "Fire"}}},
        {"Idle", "Idle", {{T::Trigger, "Idle"}}},
    };
    return table;
}

}  // namespace

void RegisterAnimatorControllers() {
    for (const auto& [name, table] :
         {std::pair{"Character", Character()}, {"Agent", Agent()}, {"Shooter", Shooter()}}) {
        std::string error;
        if (!engine::RegisterAnimatorTable(name, table, &error)) engine::Log::Error(error);
    }
}

}  // namespace game
