/*
 * Each late frame picks a goal on the ground, projects it onto the canvas and, when it lies
 * outside the view margin, sets a marker at the edge of this element's rectangle in that
 * direction. OnLateFrame drives it: Choose finds the goal, ViewElsewhere can veto the display, and
 * the rest is geometry in canvas units. The goal is stored before the checks on the view, so
 * Target can name a place while Showing is false.
 */
#include "game/ashgrove/arrow/ObjectivePointer.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/SceneObject.h"
#include "engine/core/Trigonometry.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphics.h"
#include "engine/ui/UiRect.h"
#include "engine/view/Camera.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/manager/HouseManager.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/tollwick/base/KeptLookup.h"

namespace game {

namespace {
// Where an area has a zone marker, distance and direction lead to the marker and not to the area's
// own origin.
engine::Transform& ZoneOf(AreaHealth& area) {
    engine::SceneObject* marker = area.ZoneMarker();
    return marker ? marker->GetTransform() : area.GetTransform();
}

// Height is ignored: (0, 5, 0) and (3, 0, 4) are 5 apart.
float Flat(engine::Vec3 a, engine::Vec3 b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

bool TakesPeople(const AreaHealth& area) {
    return area.DefenseAreaTypeState() != DefenseAreaType::Full && area.HouseCapacity() > 0 &&
           area.PeopleCount() < area.HouseCapacity();
}
}  // namespace

// Reads the player's transform through _player, so it may run only after OnLateFrame has found the
// player. With no brain or no live virtual camera there is nothing to compare, and the view counts
// as the player's.
bool ObjectivePointer::ViewElsewhere(engine::Camera& camera) const {
    auto* brain = camera.Object().GetComponent<engine::CameraBrain>();
    engine::VirtualCamera* live = brain ? brain->LiveCamera() : nullptr;
    if (!live) return false;
    return brain->IsBlending() || live->follow.Get() != &_player->GetTransform();
}

bool ObjectivePointer::Showing() const {
    return pointer && pointer->Object().ActiveInTree();
}

void ObjectivePointer::Hide() {
    if (pointer) pointer->Object().SetActive(false);
}

engine::Transform* ObjectivePointer::Choose(engine::Vec3 from, bool& followers) {
    PeopleManager* people = PeopleManager::Instance();
    followers = people && !people->PeopleList().empty();
    engine::Transform* best = nullptr;
    float nearest = std::numeric_limits<float>::max();
    auto consider = [&](AreaHealth& area) {
        engine::Transform& zone = ZoneOf(area);
        const float d = Flat(from, zone.Position());
        if (d < nearest) {
            nearest = d;
            best = &zone;
        }
    };
    if (followers) {
        // The areas are found through the world's groups of active components by type, one
        // group per kind of area, without walking the crowd.
        for (const auto& group : GetWorld().ActiveByType()) {
            // A group holds one type, so the cast of its first component answers for the rest, and
            // the static_cast below relies on that.
            if (group.components.empty() || !dynamic_cast<AreaHealth*>(group.components.front()))
                continue;
            for (engine::Component* c : group.components) {
                auto& area = static_cast<AreaHealth&>(*c);
                if (TakesPeople(area)) consider(area);
            }
        }
        if (best) return best;
        // People follow but no area has room: the search goes on to the zombie houses, and
        // clearing the flag gives the arrow their colour.
        followers = false;
    }
    if (HouseManager* houses = HouseManager::Instance()) {
        for (const engine::Ref<AreaHealth>& house : houses->ZombieHouseList) {
            if (house && house->IsActive() &&
                house->DefenseAreaTypeState() != DefenseAreaType::Full)
                consider(*house);
        }
    }
    return best;
}

void ObjectivePointer::OnLateFrame() {
    engine::World& world = GetWorld();
    if (!_player) _player = FindKept(world, "Player");
    engine::Camera* camera = engine::Camera::Main(world);
    engine::Canvas* canvas = engine::ui::CanvasOf(Object());
    engine::Input* input = engine::Input::Of(world);
    engine::UiRect* mark = pointer.Get();
    if (!_player || !camera || !canvas || !input || !mark) {
        _target = nullptr;
        return Hide();
    }
    bool followers = false;
    engine::Transform* target = Choose(_player->GetTransform().Position(), followers);
    _target = target;
    if (!target || ViewElsewhere(*camera)) return Hide();

    // Everything in canvas units of the root canvas, y downward.
    const float scale = canvas->ScaleFactor();
    const engine::Box2 area = engine::ui::CanvasRect(Object());
    const engine::Vec3 seen = camera->WorldToScreen(target->Position(), input->ScreenSize());
    const engine::Vec2 at = engine::Vec2(seen.x, seen.y) / scale;
    const engine::Vec2 lo = area.min + engine::Vec2(inViewMargin),
                       hi = area.max - engine::Vec2(inViewMargin);
    if (seen.z > 0.0f && at.x >= lo.x && at.x <= hi.x && at.y >= lo.y && at.y <= hi.y)
        return Hide();

    const engine::Vec2 centre = area.Center();
    engine::Vec2 toward = at - centre;
    // A place behind the camera projects mirrored through the middle of the screen.
    if (seen.z <= 0.0f) toward = -toward;
    // A goal that projects onto the centre has no direction, and normalizing it would divide by
    // zero; straight down is taken instead.
    if (glm::length(toward) < 1e-3f) toward = {0.0f, 1.0f};
    toward = glm::normalize(toward);
    // Where the way out of the middle meets the rectangle, held in by half the pointer and
    // the arrow head that stands out of its rim.
    engine::UiRect* head = arrow.Get();
    const float stands = head ? 0.5f * std::max(head->size.x, head->size.y) : 0.0f;
    // Clamped at zero, so a pointer larger than the rectangle stays at the centre instead of
    // crossing to the wrong side.
    const engine::Vec2 half =
        glm::max(area.Size() * 0.5f - mark->size * 0.5f - stands, engine::Vec2(0.0f));
    // Each axis gives the factor at which the way out crosses that side, and the smaller one is
    // met first. With half (300, 200) and toward (0.6, 0.8) the factors are 500 and 250, so the
    // place lies 150 right of the centre and 200 below it. A component near zero is skipped to
    // avoid dividing by it; a unit vector always leaves the other.
    float reach = std::numeric_limits<float>::max();
    if (std::abs(toward.x) > 1e-6f) reach = std::min(reach, half.x / std::abs(toward.x));
    if (std::abs(toward.y) > 1e-6f) reach = std::min(reach, half.y / std::abs(toward.y));
    const engine::Vec2 place = centre + toward * reach;

    mark->Object().SetActive(true);
    // The pointer's anchors are this element's top-left corner.
    mark->anchoredPosition = place - area.min;
    if (head) {
        const float rim = 0.5f * std::min(mark->size.x, mark->size.y);
        head->anchoredPosition = toward * rim;
        // The arrow's picture points up; turned counter-clockwise as seen, up becomes
        // (-sin, -cos).
        const float degrees = engine::math::Atan2(-toward.x, -toward.y) * engine::math::kRad2Deg;
        // For a goal straight to the right, toward (1, 0) gives -90 degrees, a quarter turn
        // clockwise from up.
        if (auto* image = head->Object().GetComponent<engine::Image>()) {
            image->rotation = degrees;
            image->color = followers ? followersColor : zombieHouseColor;
        }
    }
    if (engine::Text* text = distance.Get()) {
        char label[16];
        // Adding 0.5 before the cast rounds to the nearest whole: 12.6 becomes 13.1 and shows as
        // 13m.
        std::snprintf(
            label, sizeof label, "%dm",
            static_cast<int>(Flat(_player->GetTransform().Position(), target->Position()) + 0.5f));
        text->text = label;
    }
}

}  // namespace game
