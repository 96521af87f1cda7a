/*
 * Checks state tables and compiles them into the form animators run, with names replaced by
 * indices. Registering compiles a table once and stores it only if every name it uses resolves;
 * otherwise the caller gets the first problem as text. Finding a table returns a pointer into the
 * registry, which many animators can share. Nothing is removed from the registry, so such a
 * pointer stays good for as long as the registry exists.
 */
#include "engine/animation/AnimatorTable.h"

#include <deque>
#include <map>
#include <optional>

#include "engine/animation/Animator.h"

namespace engine {
namespace {

struct Registry {
    std::deque<CompiledAnimatorTable> tables;  // places stay put as tables are added
    // Points into the deque above. The transparent comparison lets a string_view be looked up
    // without building a string.
    std::map<std::string, const CompiledAnimatorTable*, std::less<>> byName;
};

Registry& Tables() {
    // Built on first use, so tables can be registered while other static objects are still being
    // set up.
    static Registry registry;
    return registry;
}

const char* KindName(ParameterKind kind) {
    switch (kind) {
        case ParameterKind::Float:
            return "float";
        case ParameterKind::Bool:
            return "bool";
        case ParameterKind::Trigger:
            return "trigger";
    }
    return "?";
}

// Gives the kind a condition's parameter must have, so that testing a bool with AtLeast is refused
// at registration instead of never matching at run time.
ParameterKind KindTested(AnimatorTable::Test test) {
    switch (test) {
        case AnimatorTable::Test::Trigger:
            return ParameterKind::Trigger;
        case AnimatorTable::Test::True:
        case AnimatorTable::Test::False:
            return ParameterKind::Bool;
        default:
            return ParameterKind::Float;
    }
}

// Resolves every name of `table`, or says which one it lacks.
std::optional<CompiledAnimatorTable> Compile(const std::string& name, const AnimatorTable& table,
                                             std::string& error) {
    // The result converts to the empty optional of the enclosing function, so a check can report
    // and leave in one statement.
    auto fail = [&](const std::string& why) {
        error = "animator table \"" + name + "\": " + why;
        return std::nullopt;
    };
    if (table.states.empty()) return fail("has no states");
    if (table.states.size() > CompiledAnimatorTable::kMaxStates)
        return fail("has more than " + std::to_string(CompiledAnimatorTable::kMaxStates) +
                    " states");
    if (table.parameters.size() > CompiledAnimatorTable::kMaxParameters)
        return fail("has more than " + std::to_string(CompiledAnimatorTable::kMaxParameters) +
                    " parameters");

    CompiledAnimatorTable compiled;
    compiled.name = name;
    for (const auto& p : table.parameters) {
        const int id = Animator::Id(p.name);
        // Name and kind are compared together: a float and a bool may share a name, two floats may
        // not. Names are compared by their hashed id.
        if (compiled.ParameterPlace(id, p.kind) >= 0)
            return fail("parameter \"" + p.name + "\" twice");
        compiled.parameters.push_back({id, p.kind});
    }
    // Searches the compiled parameters, so the loop that fills them has to run before any state or
    // transition is read.
    auto parameter = [&](const std::string& parameterName, ParameterKind kind,
                         const std::string& where) -> std::optional<int> {
        const int place = compiled.ParameterPlace(Animator::Id(parameterName), kind);
        if (place < 0) {
            error = "animator table \"" + name + "\": " + where + " names \"" + parameterName +
                    "\", which is no " + KindName(kind) + " parameter of the table";
            return std::nullopt;
        }
        return place;
    };
    // Searches the source table rather than the compiled one, so a state can hand over to another
    // that is listed after it.
    auto state = [&](const std::string& stateName, const std::string& where) -> std::optional<int> {
        int place = -1;
        for (std::size_t i = 0; i < table.states.size(); ++i)
            if (table.states[i].name == stateName) place = static_cast<int>(i);
        if (place < 0) {
            error = "animator table \"" + name + "\": " + where + " names \"" + stateName +
                    "\", which is no state of the table";
            return std::nullopt;
        }
        return place;
    };

    for (const auto& s : table.states) {
        const std::string where = "state \"" + s.name + "\"";
        for (const auto& other : compiled.states)
            if (other.name == s.name) return fail(where + " twice");
        // The four places start at -1 and are filled only where the motion or the length needs
        // them. A name written for a motion that does not use it is therefore not checked.
        CompiledAnimatorTable::State out{s.name, s.motion,   s.motionSeconds, -1, -1,
                                         -1,     s.aimRange, s.length,        -1, s.final};
        if (s.motion == Motion::Stride) {
            auto rate = parameter(s.rate, ParameterKind::Float, where);
            if (!rate) return std::nullopt;
            out.rate = *rate;
        }
        if (s.motion == Motion::Aim) {
            auto sideways = parameter(s.sideways, ParameterKind::Float, where);
            if (!sideways) return std::nullopt;
            auto forward = parameter(s.forward, ParameterKind::Float, where);
            if (!forward) return std::nullopt;
            // Written as a negated comparison so that NaN is refused along with zero and negative
            // ranges; the pose code divides by this value.
            if (!(s.aimRange > 0.0f)) return fail(where + " aims within no range");
            out.sideways = *sideways;
            out.forward = *forward;
        }
        // An untimed state never hands over, so its next may stay empty and its place remains -1.
        if (s.length > 0.0f) {
            auto next = state(s.next, where);
            if (!next) return std::nullopt;
            out.next = *next;
        }
        compiled.states.push_back(std::move(out));
    }

    for (std::size_t i = 0; i < table.transitions.size(); ++i) {
        const auto& t = table.transitions[i];
        // Transitions have no name, so messages count them from 1 in the order of the table.
        const std::string where = "transition " + std::to_string(i + 1);
        CompiledAnimatorTable::Transition out{-1, -1, {}, 0};
        // An empty source keeps -1, which stands for every state that is not final.
        if (!t.from.empty()) {
            auto from = state(t.from, where);
            if (!from) return std::nullopt;
            out.from = *from;
        }
        auto to = state(t.to, where);
        if (!to) return std::nullopt;
        out.to = *to;
        if (t.when.size() > out.when.size()) return fail(where + " has more than two conditions");
        for (const auto& c : t.when) {
            auto place = parameter(c.parameter, KindTested(c.test), where);
            if (!place) return std::nullopt;
            // Conditions keep their order, which matters because only a trigger in the first place
            // is consumed.
            out.when[static_cast<std::size_t>(out.conditions++)] = {c.test, *place, c.threshold};
        }
        compiled.transitions.push_back(out);
    }
    return compiled;
}

}  // namespace

// A plain scan is enough with at most eight parameters. The result is also the index into an
// animator's value array, so the order of the parameters must not change after compiling.
int CompiledAnimatorTable::ParameterPlace(int id, ParameterKind kind) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].id == id && parameters[i].kind == kind) return static_cast<int>(i);
    return -1;
}

int CompiledAnimatorTable::StatePlace(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName) return static_cast<int>(i);
    return -1;
}

bool RegisterAnimatorTable(const std::string& name, const AnimatorTable& table,
                           std::string* error) {
    Registry& r = Tables();
    // The new table is not even compiled when the name is taken, so the answer is true although
    // its content may differ from the registered one.
    if (r.byName.count(name)) return true;
    std::string why;
    auto compiled = Compile(name, table, why);
    if (!compiled) {
        if (error) *error = why;
        return false;
    }
    // The address is taken only after the table has reached its final place in the deque.
    r.byName.emplace(name, &r.tables.emplace_back(std::move(*compiled)));
    return true;
}

const CompiledAnimatorTable* FindAnimatorTable(std::string_view name) {
    const Registry& r = Tables();
    auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : it->second;
}

std::vector<std::string> AnimatorTableNames() {
    std::vector<std::string> names;
    // The map is sorted, so the names come out in alphabetical order, whatever the order of
    // registration.
    for (const auto& [name, table] : Tables().byName) names.push_back(name);
    return names;
}

}  // namespace engine
