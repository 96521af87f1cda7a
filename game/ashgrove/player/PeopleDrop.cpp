/*
 * Hands people over to an area for as long as the trigger contact with it lasts. Entering enlarges
 * the marker and starts a routine, which passes the front person to the area through
 * HouseStateCoroutine; leaving restores the marker and stops the routine. The routine handle tells
 * both callbacks whether a drop is running.
 */
#include "game/ashgrove/player/PeopleDrop.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/tween/TweenSystem.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/manager/PeopleManager.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/npc/LevelEnd.h"

namespace game {

namespace {
void ScaleMarker(engine::World& world, AreaHealth& area, float scale) {
    if (engine::SceneObject* marker = area.ZoneMarker())
        engine::TweenSystem::Of(world).Scale(marker->GetTransform(), scale,
                                             PeopleDrop::kMarkerSeconds);
}
}  // namespace

void PeopleDrop::OnTriggerBegin(engine::Collider& other) {
    AreaHealth* area = other.Object().GetComponent<AreaHealth>();
    if (!area) return;
    ScaleMarker(GetWorld(), *area, kMarkerScale);
    // Only one routine runs at a time, so entering another area meanwhile just enlarges that
    // area's marker.
    if (!_dropPeopleCoroutine) _dropPeopleCoroutine = StartRoutine(TryDropPeople(area));
}

void PeopleDrop::OnTriggerEnd(engine::Collider& other) {
    AreaHealth* area = other.Object().GetComponent<AreaHealth>();
    if (!area) return;
    ScaleMarker(GetWorld(), *area, 1.0f);
    if (!_dropPeopleCoroutine) return;
    StopRoutine(_dropPeopleCoroutine);
    _dropPeopleCoroutine.Clear();
}

engine::Routine PeopleDrop::TryDropPeople(engine::Ref<AreaHealth> areaHealth) {
    for (;;) {
        // Every pass has to suspend here, because the `continue` below skips the longer wait and
        // would otherwise loop without returning to the engine.
        co_await engine::NextFrame{};
        AreaHealth* area = areaHealth.Get();
        if (!area) co_return;
        PeopleManager* people = PeopleManager::Instance();
        // A full house or an empty list only pauses the drop; the conditions are tested again next
        // frame.
        if (LevelEnded() || !people || people->PeopleList().empty() ||
            area->PeopleCount() >= area->HouseCapacity())
            continue;
        engine::Transform* front = people->PeopleList().front().Get();
        if (AgentController* agent =
                front ? front->Object().GetComponent<AgentController>() : nullptr)
            agent->HouseStateCoroutine(*area);
        co_await _duration;
    }
}

}  // namespace game
