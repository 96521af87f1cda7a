/*
 * Checks how scene, template and asset files become live objects, and that a faulty file yields an
 * error saying where the fault is. Register describes a few test components to the type registry,
 * ContentTest writes a small asset and a template, and a test then passes scene text to Build,
 * which gives back an error text, empty when the scene loaded. Most cases are tables of a faulty
 * text and a part of the message expected for it. They cover wrong names and values, files too
 * large or too deep, number and colour limits, and checks added to whole scenes.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/assets/Content.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "tests/support/ContentFolderTest.h"

namespace {

// The smallest data asset that can show whether a value was read and whether the asset is shared.
struct Speeds : engine::DataAsset {
    float move = 0.0f;
};

// Has a field for each kind of value the loader is tested on: numbers, references to objects and
// transforms, lists, an asset and templates. From `copies` on, the fields are registered with
// limits; those before it take whatever fits their type.
struct Probe : engine::Component {
    int count = 0;
    float speed = 0.0f;
    engine::Ref<engine::SceneObject> target;
    engine::Ref<engine::Transform> point;
    std::vector<engine::Ref<engine::Transform>> points;
    std::shared_ptr<Speeds> speeds;
    engine::TemplateRef spawn;
    std::int32_t copies = 0;
    float pace = 0.0f;
    engine::Vec3 offset{0.0f};
    std::vector<float> weights;
    std::vector<engine::TemplateRef> kinds;
};

struct Tint : engine::Component {
    engine::Color color;
};

// The limits of a base type hold for what derives from it.
struct WideProbe : Probe {};

// The texts here are the names used in the JSON, and the units appear in the error messages, so
// the expected messages depend on both. A range on a list applies to its entries and Items to
// their number: `weights` takes up to three values from 0 to 1. It runs before every test, so
// registering a type again must work.
void Register() {
    engine::RegisterType<Speeds>("Speeds").Field("move", &Speeds::move);
    engine::RegisterType<Probe>("Probe")
        .Field("count", &Probe::count)
        .Field("speed", &Probe::speed)
        .Field("target", &Probe::target)
        .Field("point", &Probe::point)
        .Field("points", &Probe::points)
        .Field("speeds", &Probe::speeds)
        .Field("spawn", &Probe::spawn)
        .Field("copies", &Probe::copies, engine::Range(0, 100, "copies"))
        .Field("pace", &Probe::pace, engine::Range(0.5, 50, "units/s"))
        .Field("offset", &Probe::offset, engine::Range(-10, 10, "units"))
        .Field("weights", &Probe::weights, engine::Range(0, 1).Items(3))
        .Field("kinds", &Probe::kinds, engine::Items(2));
    // Repeats none of Probe's fields, so their names and limits have to come through the base.
    engine::RegisterType<WideProbe>("WideProbe").Base<Probe>();
    engine::RegisterType<Tint>("Tint").Field("color", &Tint::color);
}

class ContentTest : public testsupport::ContentFolderTest {
  protected:
    // The types are registered before a test can build a scene that names them. The template
    // refers to its child as "Muzzle", without its own root's name, while a scene's paths begin
    // with the name of a root object.
    void SetUp() override {
        ContentFolderTest::SetUp();
        Register();
        Write("assets/Fast.json", R"({"type": "Speeds", "move": 7.5})");
        Write("templates/Gun.json", R"({
            "name": "Gun",
            "components": [{"type": "Probe", "count": 3, "point": "Muzzle"}],
            "children": [{"name": "Muzzle", "transform": {"position": [0, 1, 2]}}]
        })");
    }
};

TEST_F(ContentTest, ObjectsFieldsReferencesAssetsAndTemplates) {
    // The player refers to its own hand and to the gun's muzzle, both of which come later in the
    // text, so references must not depend on the order of objects. The hand is inactive and must
    // be found all the same.
    std::string error = Build(R"({"objects": [
        {"name": "Player", "layer": 3, "tag": "Hero", "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Probe", "count": 2, "speed": 1.5, "target": "Player/Hand",
                         "point": "Gun/Muzzle", "points": ["Player", "Player/Hand"],
                         "speeds": "assets/Fast", "spawn": "templates/Gun"}],
         "children": [{"name": "Hand", "active": false}]},
        {"template": "templates/Gun", "overrides": {"Probe": {"count": 9}}}
    ]})");
    ASSERT_EQ(error, "");
    auto* player = scene->FindPath("Player");
    ASSERT_TRUE(player);
    EXPECT_EQ(player->Layer(), 3);
    EXPECT_EQ(player->Tag(), "Hero");
    auto* probe = player->GetComponent<Probe>();
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->count, 2);
    EXPECT_FLOAT_EQ(probe->speed, 1.5f);
    EXPECT_EQ(probe->target.Get(), scene->FindPath("Player/Hand"));
    EXPECT_EQ(probe->point.Get(), &scene->FindPath("Gun/Muzzle")->GetTransform());
    ASSERT_EQ(probe->points.size(), 2u);
    ASSERT_TRUE(probe->speeds);
    EXPECT_FLOAT_EQ(probe->speeds->move, 7.5f);
    ASSERT_TRUE(probe->spawn);

    // The placed copy points at its own muzzle; the template keeps its field values.
    auto* gun = scene->FindPath("Gun")->GetComponent<Probe>();
    // The override reaches the placed copy alone: it has 9, while the template held by `spawn`
    // still has 3.
    EXPECT_EQ(gun->count, 9);
    EXPECT_EQ(gun->point.Get(), &scene->FindPath("Gun/Muzzle")->GetTransform());
    EXPECT_EQ(probe->spawn->GetComponent<Probe>()->count, 3);

    // Data assets are shared by reference.
    std::string e;
    // Compares pointers, not contents: asking for the asset again must give the very object the
    // probe holds.
    EXPECT_EQ(content->Asset("assets/Fast", e), probe->speeds);
}

// A scene text with one fault, and the part of the error that must name it.
struct BadCase {
    const char* name;
    const char* text;
    const char* message;
};

// Runs the one test below for each BadCase, with the types and files of ContentTest in place.
class ContentErrorTest : public ContentTest, public testing::WithParamInterface<BadCase> {};

TEST_P(ContentErrorTest, NamesFileObjectAndField) {
    std::string error = Build(GetParam().text);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // Whatever the fault, the message must also name the scene file it came from.
    EXPECT_NE(error.find("Main.json"), std::string::npos) << error;
}

// The nested object is reported by its whole path, 'A/B', and the malformed text by the line of
// its stray comma. The function at the end makes each case's name part of the test's name, so
// names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContentErrorTest,
    testing::Values(
        BadCase{"MalformedJson", "{\"objects\": [\n  {\"name\": \"A\",}\n]}",
                "malformed JSON at line 2"},
        BadCase{"UnknownType", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})",
                "object 'A': unknown component type 'Nope'"},
        BadCase{"UnknownField",
                R"({"objects": [{"name": "A", "components": [{"type": "Probe", "cuont": 1}]}]})",
                "object 'A', component 'Probe', field 'cuont': unknown field"},
        BadCase{"BadValue",
                R"({"objects": [{"name": "A", "children": [{"name": "B", "components":
                    [{"type": "Probe", "count": "many"}]}]}]})",
                "object 'A/B', component 'Probe', field 'count': expected a number"},
        BadCase{
            "DanglingReference",
            R"({"objects": [{"name": "A", "components": [{"type": "Probe", "target": "A/C"}]}]})",
            "field 'target': no object at path 'A/C'"},
        BadCase{"MissingTemplate", R"({"objects": [{"template": "templates/Nope"}]})",
                "cannot read the template"},
        BadCase{"UnknownProperty", R"({"objects": [{"name": "A", "colour": 1}]})",
                "object 'A': unknown property 'colour'"}),
    [](const auto& info) { return std::string(info.param.name); });

// Folders built to go past the loader's bounds on nesting, objects and file size; each is an
// error naming the file, and none takes the stack, the memory or the time of the game.
struct Oversized {
    // Also the test's name, so it has to stay unique within the list.
    const char* name;
    std::function<std::string(testsupport::ContentFolderTest&)> write;  // writes; gives Main's text
    const char* message;
    // GoogleTest finds this function by the argument's type and prints the name, instead of the
    // raw bytes of the struct.
    friend void PrintTo(const Oversized& o, std::ostream* os) { *os << o.name; }
};

// `levels` objects, each the only child of the one before, around `inner`.
std::string Chain(int levels, const std::string& inner = "{}") {
    std::string text;
    for (int i = 0; i < levels; ++i) text += R"({"name": "N", "children": [)";
    text += inner;
    for (int i = 0; i < levels; ++i) text += "]}";
    return text;
}

// Write is made public here because the cases are lambdas outside the class and could not call a
// protected member.
class ContentBoundsTest : public ContentTest, public testing::WithParamInterface<Oversized> {
  public:
    using ContentFolderTest::Write;
};

TEST_P(ContentBoundsTest, IsAnErrorNamingTheFile) {
    // Runs first, as it also writes the template files that the returned text refers to.
    std::string text = GetParam().write(*this);
    std::string error = Build(text);
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentBoundsTest,
    testing::Values(
        Oversized{"ChildrenPastTheJsonDepth",
                  [](auto&) { return R"({"objects": [)" + Chain(200) + "]}"; },
                  "Main.json: lists and objects nested deeper than 256 levels at line 1"},
        Oversized{"ListsInAField",
                  [](auto&) {
                      return R"({"objects": [{"name": "A", "components": [{"type": "Probe",
                          "points": )" +
                             std::string(100000, '[') + std::string(100000, ']') + "}]}]}";
                  },
                  "Main.json: lists and objects nested deeper than 256 levels at line 2"},
        // Each file nests within the JSON bound; a template placed deep in another file goes
        // past the object bound with its copy.
        Oversized{"ATemplatePlacedDeep",
                  [](testsupport::ContentFolderTest& t) {
                      // The cast holds because the test that calls `write` passes itself, a
                      // ContentBoundsTest. T0 is about 100 objects deep and T1, ending in a copy
                      // of T0, about 200, which still fits at the root of the scene. Under 100
                      // more objects the copy reaches about 300 and passes 256.
                      auto& self = static_cast<ContentBoundsTest&>(t);
                      self.Write("templates/T0.json", Chain(100));
                      self.Write("templates/T1.json",
                                 Chain(100, R"({"template": "templates/T0"})"));
                      return R"({"objects": [{"template": "templates/T1"}, )" +
                             Chain(100, R"({"template": "templates/T1"})") + "]}";
                  },
                  "/N/(template)': objects nested deeper than 256 levels"},
        // A chain of templates whose roots are each the next one's copy: no object is deeper
        // than the last, but each load waits on the next.
        Oversized{"TemplatesThatAreEachOthersCopies",
                  [](testsupport::ContentFolderTest& t) {
                      auto& self = static_cast<ContentBoundsTest&>(t);
                      self.Write("templates/C0.json", "{}");
                      // Writes C1 to C4999, each a copy of the one before it. Loading C4999 needs
                      // C4998 and so on down to C0, so the bound must count templates still
                      // waiting to load as well as nested objects.
                      for (int i = 1; i < 5000; ++i) {
                          self.Write(
                              "templates/C" + std::to_string(i) + ".json",
                              R"({"template": "templates/C)" + std::to_string(i - 1) + R"("})");
                      }
                      return std::string(R"({"objects": [{"template": "templates/C4999"}]})");
                  },
                  "objects and templates nested deeper than 256 levels"},
        Oversized{"ManyCopiesOfABigTemplate",
                  [](testsupport::ContentFolderTest& t) {
                      auto& self = static_cast<ContentBoundsTest&>(t);
                      std::string children;
                      // The template holds 5001 objects with its root, well within the bound by
                      // itself. Thirty copies come to 150030, so the copies must be counted and
                      // not just the 30 entries written in the scene.
                      for (int i = 0; i < 5000; ++i) children += std::string(i ? "," : "") + "{}";
                      self.Write("templates/Big.json", R"({"children": [)" + children + "]}");
                      std::string objects;
                      for (int i = 0; i < 30; ++i)
                          objects += std::string(i ? "," : "") + R"({"template": "templates/Big"})";
                      return R"({"objects": [)" + objects + "]}";
                  },
                  "Main.json: object '(template)': more than 100000 objects in one file"},
        Oversized{"AFileOfManyMegabytes",
                  [](testsupport::ContentFolderTest& t) {
                      auto& self = static_cast<ContentBoundsTest&>(t);
                      // 5 << 20 is 5242880 characters, above the 4194304 bytes of 4 MiB.
                      self.Write("templates/Huge.json",
                                 R"({"name": ")" + std::string(5 << 20, 'x') + R"("})");
                      return std::string(R"({"objects": [{"template": "templates/Huge"}]})");
                  },
                  "Huge.json: the template is larger than 4 MiB"}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers are refused rather than wrapped or rounded when the field's type cannot hold them.
TEST_F(ContentTest, NumbersMustFitTheFieldsType) {
    struct Case {
        const char* fields;
        const char* message;
    };
    // 2147483648 and -2147483649 are each one past an end of a 32-bit whole number.
    // 18446744073709551615 is the largest unsigned 64-bit value and would turn into -1 if it were
    // narrowed. 3.5e38 lies just above the largest float, about 3.4e38. 1e400 is too large even
    // for a double, so it fails while the JSON is read, and the error gives a line instead of a
    // field.
    for (const Case& c : {
             Case{R"("count": 3000000000)",
                  "field 'count': 3000000000 does not fit a 32-bit "
                  "whole number"},
             Case{R"("count": 2147483648)", "2147483648 does not fit a 32-bit whole number"},
             Case{R"("count": -2147483649)", "-2147483649 does not fit a 32-bit whole number"},
             Case{R"("count": 1e300)", "1e+300 does not fit a 32-bit whole number"},
             Case{R"("count": 18446744073709551615)", "does not fit a 32-bit whole number"},
             Case{R"("count": 2.5)", "field 'count': expected a whole number"},
             Case{R"("speed": 3.5e38)", "field 'speed': 3.5e+38 does not fit a 32-bit number"},
             Case{R"("speed": 1e400)", "a number too large for a double at line 1"},
         }) {
        // The case's text is set in as the rest of the component's properties, so it brings its
        // own field name and quotes.
        std::string error = Build(std::string(R"({"objects": [{"name": "A", "components": [)") +
                                  R"({"type": "Probe", )" + c.fields + "}]}]}");
        EXPECT_NE(error.find(c.message), std::string::npos) << c.fields << ": " << error;
    }
    // The ends of the type still load.
    ASSERT_EQ(Build(R"({"objects": [{"name": "A", "components": [{"type": "Probe",
        "count": -2147483648, "speed": -3.4e38}]}, {"name": "B", "components": [{"type": "Probe",
        "count": 2147483647}]}]})"),
              "");
    EXPECT_EQ(scene->FindPath("A")->GetComponent<Probe>()->count, -2147483648);
    EXPECT_EQ(scene->FindPath("B")->GetComponent<Probe>()->count, 2147483647);
}

// Both ends of a range belong to it, so the first two cases use exact ends such as 0, 100, 0.5, 50
// and -10 and must load.
TEST_F(ContentTest, ValuesOutsideTheirFieldsLimitsAreErrors) {
    struct Case {
        const char* fields;
        const char* message;  // empty: loads
    };
    // A vector is checked by component and a list by entry, and the message gives the one value
    // outside: 10.5 in the offset, -0.5 in the weights. A null template still counts as an entry,
    // so three nulls are too many for a field that takes two.
    for (const Case& c : {
             Case{R"("copies": 0, "pace": 0.5, "offset": [-10, 0, 10], "weights": [0, 1, 0.5])",
                  ""},
             Case{R"("copies": 100, "pace": 50, "kinds": ["templates/Gun", null])", ""},
             Case{R"("copies": -1)", "field 'copies': -1 is outside 0 to 100 copies"},
             Case{R"("copies": 101)", "field 'copies': 101 is outside 0 to 100 copies"},
             Case{R"("pace": 0.25)", "field 'pace': 0.25 is outside 0.5 to 50 units/s"},
             Case{R"("offset": [0, 10.5, 0])", "field 'offset': 10.5 is outside -10 to 10 units"},
             Case{R"("weights": [0.5, -0.5])", "field 'weights': -0.5 is outside 0 to 1"},
             Case{R"("weights": [0, 0, 0, 0])",
                  "field 'weights': 4 entries, more than the 3 the field takes"},
             Case{R"("kinds": [null, null, null])",
                  "field 'kinds': 3 entries, more than the 2 the field takes"},
         }) {
        // The same cases run on the derived type, which has its limits through its base.
        for (const char* type : {"Probe", "WideProbe"}) {
            std::string error =
                Build(std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") +
                      type + R"(", )" + c.fields + "}]}]}");
            if (c.message[0] == '\0') {
                EXPECT_EQ(error, "") << type << " " << c.fields;
            } else {
                // The message must name the type written in the file, so a WideProbe is not
                // reported as a Probe.
                EXPECT_NE(error.find(std::string("component '") + type + "', " + c.message),
                          std::string::npos)
                    << type << " " << c.fields << ": " << error;
            }
        }
    }
    // What a field holds and its limits are known to whoever reads the registry.
    const engine::FieldInfo* copies = engine::TypeRegistry::Find("WideProbe")->FindField("copies");
    ASSERT_TRUE(copies && copies->limits);
    EXPECT_TRUE(copies->holdsNumbers);
    EXPECT_EQ(copies->limits->unit, "copies");
    EXPECT_EQ(copies->limits->max, 100);
    // A reference holds no number, which tells it apart from the fields a range can apply to.
    EXPECT_FALSE(engine::TypeRegistry::Find("Probe")->FindField("target")->holdsNumbers);
}

TEST_F(ContentTest, ColoursAreChannelsFromZeroToOne) {
    // A channel is told as it was written, not as the float's value reads in double.
    struct Case {
        const char* color;
        const char* message;
    };
    // "#-12345" and "#12x456" have the right number of characters after the sign, so the length
    // alone does not rule them out: each one must be a hex digit. "#12345" is a digit short.
    for (const Case& c : {
             Case{R"([1.4, 0, 0, 1])", "a colour's channels are from 0 to 1, not 1.4"},
             Case{R"([0, 0, -0.1])", "a colour's channels are from 0 to 1, not -0.1"},
             Case{R"("#12345")", "expected a colour"},
             Case{R"("#-12345")", "expected a colour"},
             Case{R"("#12x456")", "expected a colour"},
         }) {
        std::string error = Build(std::string(R"({"objects": [{"name": "A", "components": [)") +
                                  R"({"type": "Tint", "color": )" + c.color + "}]}]}");
        EXPECT_NE(error.find(std::string("field 'color': ") + c.message), std::string::npos)
            << c.color << ": " << error;
    }
    // Covers both forms of a colour: eight hex digits with alpha last, and a list of three
    // channels without alpha.
    ASSERT_EQ(Build(R"({"objects": [{"name": "A", "components": [{"type": "Tint",
        "color": "#ff800040"}]}, {"name": "B", "components": [{"type": "Tint",
        "color": [0, 0.5, 1]}]}]})"),
              "");
    // 80 in hex is 128 and 40 is 64, each divided by 255. The list for B leaves alpha out, and it
    // becomes 1.
    EXPECT_EQ(scene->FindPath("A")->GetComponent<Tint>()->color,
              (engine::Color{1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f}));
    EXPECT_EQ(scene->FindPath("B")->GetComponent<Tint>()->color,
              (engine::Color{0.0f, 0.5f, 1.0f, 1.0f}));
}

// Opens the folder directly instead of using Build, because the build order is read on opening and
// a fault there leaves no content to build with.
TEST_F(ContentTest, BrokenBuildOrderIsReported) {
    Write("scenes/build.json", "[1,");
    std::string error;
    EXPECT_FALSE(engine::Content::Open(root, error));
    EXPECT_NE(error.find("build.json: malformed JSON"), std::string::npos) << error;
}

// A rule a scene keeps beyond its fields: every added check sees each built scene, and the
// first problem found names the scene file.
TEST_F(ContentTest, ValidateRunsTheAddedChecksOnEveryScene) {
    Write("scenes/build.json", R"({"scenes": ["Main", "Other"]})");
    Write("scenes/Main.json", R"({"objects": [{"name": "A"}]})");
    Write("scenes/Other.json", R"({"objects": [{"name": "B"}]})");
    std::string error;
    auto folder = engine::Content::Open(root, error);
    ASSERT_TRUE(folder) << error;
    std::vector<std::string> seen;
    // A check answers with an empty text when it finds nothing wrong. This one passes every scene
    // and notes the name of its first root, which tells the two scenes apart.
    folder->AddSceneCheck([&](const engine::Scene& s) {
        seen.push_back(s.Roots().front()->Name());
        return std::string();
    });
    ASSERT_TRUE(folder->Validate(error)) << error;
    // Both scenes were built and checked once, in the order build.json lists them.
    EXPECT_EQ(seen, (std::vector<std::string>{"A", "B"}));

    // This check joins the first one instead of replacing it. It lets A pass and refuses B, so the
    // error has to come from the second scene and carry the name Other.json in front of the
    // check's own words.
    folder->AddSceneCheck([](const engine::Scene& s) {
        return s.Roots().front()->Name() == "B" ? std::string("object 'B' is out of place")
                                                : std::string();
    });
    EXPECT_FALSE(folder->Validate(error));
    EXPECT_NE(error.find("Other.json: object 'B' is out of place"), std::string::npos) << error;
}

}  // namespace
