#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/ScreenElements.h"
#include "engine/ui/UiRect.h"
#include "game/ashgrove/arrow/ObjectivePointer.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/tutorial/TutorialManager.h"
#include "tests/support/GameLevel.h"

namespace feedbacktest {
namespace {

using engine::Vec3;

// The shipped game panel over a player, a zombie house and a defense area, under a camera as
// the levels hold it; the screen is the canvas's reference size, one pixel a unit.
class PointerTest : public gametest::LevelTest {
  protected:
    void SetUp() override {
        input.SetScreenSize({1080.0f, 1920.0f});
        ASSERT_NO_FATAL_FAILURE(BuildScene("Level", "PointerTest.json", R"({"objects": [
            {"name": "Main Camera", "transform": {"position": [0, 27, -21], "rotation": [52, 0, 0]},
             "components": [{"type": "Camera", "main": true, "fieldOfView": 50},
                            {"type": "CameraBrain", "blendSeconds": 0.5}]},
            {"name": "Game Camera", "components": [{"type": "VirtualCamera", "priority": 10,
                "follow": "Player", "lookAt": "Player", "offset": [0, 27, -21]}]},
            {"name": "Tutorial", "template": "templates/Tutorial"},
            {"name": "FirstZombie", "transform": {"position": [30, 0, 20]}},
            {"name": "Player"},
            {"name": "HouseManager", "components": [{"type": "HouseManager",
                "ZombieHouseList": ["ZombieHouse"]}]},
            {"name": "PeopleManager", "components": [{"type": "PeopleManager"}]},
            {"name": "ZombieHouse", "template": "templates/houses/ZombieHouse",
             "transform": {"position": [0, 0, 90]}},
            {"name": "DefenseArea", "template": "templates/houses/DefenseArea",
             "transform": {"position": [0, 0, -200]}},
            {"name": "Follower"},
            {"name": "Canvas", "components": [{"type": "Canvas", "referenceSize": [1080, 1920]}],
             "children": [{"name": "GamePanel", "template": "templates/ui/GamePanel"}]}]})"));
        pointer = world.FindFirst<game::ObjectivePointer>();
        ASSERT_NE(pointer, nullptr);
        house = &scene->FindPath("ZombieHouse")->GetTransform();
        area = scene->FindPath("DefenseArea")->GetComponent<game::AreaHealth>();
        ASSERT_NE(area, nullptr);
    }
    // The pointer in screen pixels, as the screen dump lists it; empty when it is not listed.
    std::optional<engine::Box2> Listed() {
        for (const engine::ScreenElement& e : engine::VisibleScreenElements(world))
            if (e.name == "ObjectivePointer") return e.rect;
        return std::nullopt;
    }
    engine::Box2 Bounds() { return engine::ui::ScreenRect(pointer->Object()); }

    game::ObjectivePointer* pointer = nullptr;
    engine::Transform* house = nullptr;
    game::AreaHealth* area = nullptr;
};

enum class Side { None, Top, Bottom, Left, Right };

TEST_F(PointerTest, AnOffScreenGoalIsPointedAtFromTheEdgeOnItsSideAndOneInViewIsNot) {
    struct Case {
        const char* where;
        Vec3 position;
        Side side;
    };
    const Case cases[] = {
        {"far ahead", {0, 0, 90}, Side::Top},
        {"far to the left", {-70, 0, 8}, Side::Left},
        {"far to the right", {70, 0, 8}, Side::Right},
        {"behind the camera", {0, 0, -70}, Side::Bottom},
        {"ahead and right", {40, 0, 90}, Side::Top},
        {"in view", {4, 0, 6}, Side::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        house->SetPosition(c.position);
        Frames(1);
        ASSERT_NE(pointer->Target(), nullptr);
        const auto listed = Listed();
        EXPECT_EQ(listed.has_value(), c.side != Side::None);
        EXPECT_EQ(pointer->Showing(), c.side != Side::None);
        if (!listed) continue;
        const engine::Box2 edge = Bounds(), at = *listed;
        // As near the edge as the arrow head standing out of the disc leaves it.
        const engine::Vec2 headSize = pointer->arrow->size;
        const float kTouch = 0.5f * std::max(headSize.x, headSize.y) + 1.0f;
        EXPECT_EQ(at.min.y - edge.min.y < kTouch, c.side == Side::Top);
        EXPECT_EQ(edge.max.y - at.max.y < kTouch, c.side == Side::Bottom);
        EXPECT_EQ(at.min.x - edge.min.x < kTouch, c.side == Side::Left);
        EXPECT_EQ(edge.max.x - at.max.x < kTouch, c.side == Side::Right);
        EXPECT_GE(at.min.x, edge.min.x - kTouch);
        EXPECT_LE(at.max.x, edge.max.x + kTouch);
        EXPECT_GE(at.min.y, edge.min.y - kTouch);
        EXPECT_LE(at.max.y, edge.max.y + kTouch);
        // The arrow head sits on the pointer's rim toward the goal.
        const engine::Vec2 head = pointer->arrow->anchoredPosition;
        const float outward = c.side == Side::Top      ? -head.y
                              : c.side == Side::Bottom ? head.y
                              : c.side == Side::Left   ? -head.x
                                                       : head.x;
        EXPECT_GT(outward, 0.0f);
    }
    // "ahead and right" leans right of the middle.
    house->SetPosition({40, 0, 90});
    Frames(1);
    EXPECT_GT(Listed()->Center().x, 560.0f);
}

TEST_F(PointerTest, ItStaysInsideTheSafeAreaAndBelowTheHud) {
    input.SetSafeInsets({141, 30, 102, 12});
    const engine::Box2 safe = {{12.0f, 141.0f}, {1080.0f - 30.0f, 1920.0f - 102.0f}};
    for (Vec3 p : {Vec3(0, 0, 90), Vec3(-70, 0, 8), Vec3(70, 0, 8), Vec3(0, 0, -70),
                   Vec3(-70, 0, 90), Vec3(70, 0, -70)}) {
        SCOPED_TRACE(testing::Message() << p.x << " " << p.z);
        house->SetPosition(p);
        Frames(1);
        const auto at = Listed();
        ASSERT_TRUE(at);
        // The arrow reaches past the disc; it too keeps inside.
        for (const engine::ScreenElement& e : engine::VisibleScreenElements(world)) {
            if (e.name != "ObjectivePointer" && e.name != "Arrow" && e.name != "Distance") continue;
            EXPECT_GE(e.rect.min.x, safe.min.x) << e.name;
            EXPECT_GE(e.rect.min.y, safe.min.y) << e.name;
            EXPECT_LE(e.rect.max.x, safe.max.x) << e.name;
            EXPECT_LE(e.rect.max.y, safe.max.y) << e.name;
        }
        // The wave bar, the lowest of the HUD, stays clear.
        for (const engine::ScreenElement& e : engine::VisibleScreenElements(world))
            if (e.name == "Wave") {
                EXPECT_GT(at->min.y, e.rect.max.y);
            }
    }
}

TEST_F(PointerTest, WithFollowersItPointsAtTheNearestPlaceThatTakesThem) {
    house->SetPosition({0, 0, 90});
    area->GetTransform().SetPosition({-70, 0, 8});
    Frames(1);
    EXPECT_EQ(pointer->Target()->Object().Parent()->Name(), "ZombieHouse");
    game::PeopleManager::Instance()->PeopleList().push_back(
        &scene->FindPath("Follower")->GetTransform());
    Frames(1);
    ASSERT_NE(pointer->Target(), nullptr);
    EXPECT_EQ(pointer->Target()->Object().Parent(), &area->Object());
    EXPECT_LT(Listed()->min.x - Bounds().min.x, 50.0f) << "at the left edge";
    auto* head = pointer->arrow->Object().GetComponent<engine::Image>();
    EXPECT_EQ(head->color, pointer->followersColor);
    // A full area takes nobody: the zombie house, which takes them too, is the place now.
    area->SetDefenseAreaTypeState(game::DefenseAreaType::Full);
    Frames(1);
    EXPECT_EQ(pointer->Target()->Object().Parent()->Name(), "ZombieHouse");
    EXPECT_EQ(head->color, pointer->followersColor);
    // The zombie house converted too: nothing is left to point at.
    scene->FindPath("ZombieHouse")
        ->GetComponent<game::AreaHealth>()
        ->SetDefenseAreaTypeState(game::DefenseAreaType::Full);
    Frames(1);
    EXPECT_EQ(pointer->Target(), nullptr);
    EXPECT_FALSE(Listed());
}

// A hint's focus turns the camera to a zombie far from the player: an arrow drawn from that view
// would point the wrong way, so it waits until the view is back on the player.
TEST_F(PointerTest, ItHidesWhileAHintFocusesTheCameraElsewhere) {
    house->SetPosition({0, 0, 90});
    Frames(2);
    ASSERT_TRUE(pointer->Showing());
    game::TutorialManager::OnZombieEvent.Raise(&scene->FindPath("FirstZombie")->GetTransform(),
                                               false, "POINTER_TEST_HINT");
    // The focus holds the view for its seconds, then the brain blends back over 0.5 s.
    const int focus = static_cast<int>(60 * game::TutorialManager::kFocusSeconds);
    int back = -1;
    for (int frame = 1; frame <= focus + 60; ++frame) {
        Frames(1);
        const bool shown = pointer->Showing() || Listed().has_value();
        if (shown && back < 0) back = frame;
        if (!shown && back >= 0) ADD_FAILURE() << "hidden again at frame " << frame;
    }
    EXPECT_GT(back, focus + 24) << "not before the blend back is nearly over";
    EXPECT_TRUE(Listed());
}

}  // namespace
}  // namespace feedbacktest
