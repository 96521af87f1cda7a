#include <gtest/gtest.h>

#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/ashgrove/GameTypes.h"

namespace {

// Every field a level can set that holds numbers says what its numbers are and how far they may
// go, so a new field cannot slip past the loader's checks.
TEST(FieldLimitsTest, EveryNumberFieldOfTheGameStatesItsLimits) {
    game::RegisterGameTypes();
    std::string missing;
    for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        for (const engine::FieldInfo& field : type->fields) {
            if (field.holdsNumbers && !field.limits) missing += " " + type->name + "." + field.name;
            if (field.limits && field.limits->min > field.limits->max)
                ADD_FAILURE() << type->name << "." << field.name << " has an empty range";
        }
    }
    EXPECT_EQ(missing, "") << "register these with engine::Range(min, max, unit)";
}

}  // namespace
