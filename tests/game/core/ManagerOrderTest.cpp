// The order a level file keeps between the data manager and the defense registry, which reads
// the saved record in its creation step.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "game/ashgrove/GameTypes.h"
#include "game/ashgrove/manager/ManagerOrder.h"
#include "tests/support/ContentFolderTest.h"

namespace coretest {
namespace {

// One level layout and the answer expected for it. `objects` is pasted between the brackets of a
// JSON array, so it may hold several root objects separated by commas.
struct Case {
    const char* what;
    const char* objects;
    const char* registry;  // the registry's path named in the problem; empty: no problem
    // Path of the data manager named in the problem; not read when `registry` is empty.
    const char* data;
};

class ManagerOrderTest : public testsupport::ContentFolderTest,
                         public testing::WithParamInterface<Case> {
  protected:
    // The base class's SetUp is hidden by this override and has to be called explicitly. Types are
    // registered before a test builds its scene, whose text refers to components by type name.
    void SetUp() override {
        ContentFolderTest::SetUp();
        game::RegisterGameTypes();
    }
};

TEST_P(ManagerOrderTest, NamesBothObjectsWhenTheRegistryComesFirst) {
    const Case& c = GetParam();
    // Build answers with an empty string on success; a layout that fails to build ends the test
    // here, with its message shown.
    ASSERT_EQ(Build(std::string(R"({"objects": [)") + c.objects + "]}"), "");
    std::string problem = game::ManagerOrderProblem(*scene);
    // An expected empty path means the order is fine, and the name searches below would have
    // nothing to find.
    if (std::string(c.registry).empty()) {
        EXPECT_EQ(problem, "");
        return;
    }
    // The quotes are part of the search, so the full path must match: 'Registry' is not found
    // inside 'Managers/Registry'.
    EXPECT_NE(problem.find(std::string("'") + c.registry + "' (DefenseManager)"), std::string::npos)
        << problem;
    EXPECT_NE(problem.find(std::string("'") + c.data + "' (DataManager)"), std::string::npos)
        << problem;
}

// Order here means position in a walk that visits an object's components and children before its
// next sibling. "Managers/Data" thus precedes a later root "Registry" despite lying deeper, while
// a root "Registry" placed first precedes "Managers/Inner/Data". Within one object, the order of
// its components decides.
INSTANTIATE_TEST_SUITE_P(
    Orders, ManagerOrderTest,
    testing::Values(
        Case{"data first", R"({"name": "Managers", "children": [
            {"name": "Data", "components": [{"type": "DataManager"}]},
            {"name": "Registry", "components": [{"type": "DefenseManager"}]}]})",
             "", ""},
        Case{"registry first", R"({"name": "Managers", "children": [
            {"name": "Registry", "components": [{"type": "DefenseManager"}]},
            {"name": "Data", "components": [{"type": "DataManager"}]}]})",
             "Managers/Registry", "Managers/Data"},
        Case{"registry a root before the managers",
             R"({"name": "Registry", "components": [{"type": "DefenseManager"}]},
            {"name": "Managers", "children": [{"name": "Inner", "children": [
                {"name": "Data", "components": [{"type": "DataManager"}]}]}]})",
             "Registry", "Managers/Inner/Data"},
        Case{"data inside an earlier root", R"({"name": "Managers", "children": [
                {"name": "Data", "components": [{"type": "DataManager"}]}]},
            {"name": "Registry", "components": [{"type": "DefenseManager"}]})",
             "", ""},
        Case{
            "one object, registry component first",
            R"({"name": "Both", "components": [{"type": "DefenseManager"}, {"type": "DataManager"}]})",
            "Both", "Both"},
        Case{
            "one object, data component first",
            R"({"name": "Both", "components": [{"type": "DataManager"}, {"type": "DefenseManager"}]})",
            "", ""},
        // The data manager may live in a scene loaded earlier, beneath this one.
        Case{"registry alone",
             R"({"name": "Registry", "components": [{"type": "DefenseManager"}]})", "", ""}),
    [](const testing::TestParamInfo<Case>& info) {
        // Test names allow only letters, digits and underscores, so "data first" becomes
        // "data_first". A comma and the space after it give two underscores, as in
        // "one_object__data_component_first".
        std::string name = info.param.what;
        // The cast keeps a negative char away from isalnum, for which such a value is undefined.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace coretest
