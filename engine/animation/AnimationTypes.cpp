/*
 * Lets scene files create an Animator and choose its state table by name, which requires the table
 * to be registered before the file is read.
 */
#include "engine/animation/AnimationTypes.h"

#include "engine/animation/Animator.h"
#include "engine/core/Fields.h"

namespace engine {
namespace {

// The table an animator runs, by its registered name.
class ControllerField final : public FieldOps {
  public:
    // A value that is not text and a name that is not registered both end in Fail, whose message
    // lists the names that would have worked.
    void Read(Reflected& target, const nlohmann::json& value, FieldReader& reader) const override {
        auto& animator = static_cast<Animator&>(target);
        if (value.is_string() && animator.SetController(value.get<std::string>())) return;
        std::string all;
        for (const auto& name : AnimatorTableNames()) all += (all.empty() ? "" : ", ") + name;
        reader.Fail(all.empty() ? std::string("expected the name of an animator table; none is "
                                              "registered")
                                : "expected one of: " + all);
    }
    // Hands over the table alone: SetController starts the copy in the first state with its
    // parameters cleared.
    void Copy(const Reflected& from, Reflected& to, const CloneMap&) const override {
        static_cast<Animator&>(to).SetController(static_cast<const Animator&>(from).Controller());
    }
};

}  // namespace

void RegisterAnimationTypes() {
    RegisterType<Animator>("Animator").Custom("controller", std::make_shared<ControllerField>());
}

}  // namespace engine
