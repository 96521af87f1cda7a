/*
 * Drives single turrets assembled by hand to pin down their aiming, volley timing, reaction to the
 * upgrade panel and locked colours. TurretTest gives the turret an area of capacity 1, so one
 * PeopleHouse call fills it and starts the firing; before that the turret follows targets but
 * sends nothing. Tests finish the scene after the wiring, then step frames and watch for active
 * bullets in the turret's pool slot. The locked-look suite compares each variant's painted
 * materials once the scene is finished, then unlocks the turret and expects the authored colours
 * back.
 */
#include <gtest/gtest.h>

#include "HousesFixture.h"
#include "engine/core/Log.h"
#include "game/ashgrove/defense/CarDefense.h"
#include "game/ashgrove/defense/DefenseHealth.h"
#include "game/ashgrove/defense/HouseDefense.h"
#include "game/ashgrove/defense/TowerDefense.h"
#include "game/tollwick/manager/UIManager.h"

namespace housestest {
namespace {

// Counts the physics steps after which a shooter had "Idle" set, and clears it again.
class IdleProbe : public engine::Component {
  public:
    engine::Ref<engine::Animator> shooter;
    int steps = 0;
    int idles = 0;
    void OnPhysicsStep() override {
        ++steps;
        if (shooter->IsTriggerSet("Idle")) ++idles;
        // Cleared on each step so that the next count proves the turret set the trigger again; one
        // left standing would be counted on every later step.
        shooter->ResetTrigger("Idle");
    }
};

// A defense area of capacity 1 at the origin whose turret has `spawnPoints` spawn points.
class TurretTest : public HousesTest {
  protected:
    // FinishScene is left to the caller, so a test can still add targets or move parts before the
    // scene starts.
    void Build(int spawnPoints = 1, float timer = 0.5f) {
        auto& root = Root("Defense");
        area = &root.AddComponent<game::DefenseHealth>();
        area->houseCapacity = 1;
        turret = &root.AddComponent<game::HouseDefense>();
        turret->areaHealth = area;
        turret->index = kTurretSlot;
        turret->timer = timer;
        turret->radius = 5.0f;
        turret->layerMask = engine::LayerBit(kZombieLayer);
        parts = Furnish(root, turret, 1, spawnPoints);
        // The turret takes its guns, spawn points and shooters from the first building, so at
        // least one has to be furnished.
        game::NextHouseDefense& building = *parts.buildings[0];
        turret->SetGunPoints(building.GunPoints);
        turret->SetBulletSpawnPoints(building.BulletSpawnPoints);
        turret->SetShooterCharacterAnimators(building.ShooterStickmanAnimator);
        pool = &AddPool();
    }

    // Bullets of the turret's slot in flight.
    std::vector<engine::SceneObject*> Flying() const {
        std::vector<engine::SceneObject*> out;
        for (auto& copy : pool->PooledObjects[kTurretSlot])
            if (copy->ActiveSelf()) out.push_back(copy.Get());
        return out;
    }
    // Frames until the first volley, at most `limit`; -1 when none came.
    int FramesUntilVolley(int limit) {
        // Counts only the frames run by this call, starting from 1. No bullet may be in flight
        // beforehand, or the first frame would be reported as the volley.
        for (int frame = 1; frame <= limit; ++frame) {
            Frames(1);
            if (!Flying().empty()) return frame;
        }
        return -1;
    }
    engine::Animator& Shooter() { return *turret->ShooterCharacterAnimators()[0]; }

    game::DefenseHealth* area = nullptr;
    game::DefenseBase* turret = nullptr;
    game::Pool* pool = nullptr;
    AreaParts parts;
};

TEST_F(TurretTest, WithoutAControllerItAimsButNeverFires) {
    Build();
    AddTarget(engine::Vec3(3.0f, 0.0f, 4.0f));
    // Above the target, so turning level differs from facing it.
    turret->GunPoints()[0]->SetLocalPosition(engine::Vec3(0.0f, 1.5f, 0.0f));
    FinishScene();
    // Even started by hand, the routine does not run while no person has filled the area.
    turret->ZoneBulletSpawnCoroutine();
    EXPECT_FALSE(turret->IsFiring());
    EXPECT_EQ(FramesUntilVolley(180), -1);
    EXPECT_TRUE(turret->IsAreaTrigger());

    engine::Transform& gun = *turret->GunPoints()[0];
    // The gun turns level: the offset (3, 0, 4) has length 5, which gives a forward of (0.6, 0,
    // 0.8), with y at 0 although the gun sits 1.5 above the target. The spawn point, in contrast,
    // faces the target itself.
    EXPECT_NEAR(gun.Forward().x, 0.6f, 1e-4f);
    EXPECT_NEAR(gun.Forward().y, 0.0f, 1e-4f);
    EXPECT_NEAR(gun.Forward().z, 0.8f, 1e-4f);
    engine::Transform& spawn = *turret->BulletSpawnPoints()[0];
    engine::Vec3 toTarget = glm::normalize(engine::Vec3(3.0f, 0.0f, 4.0f) - spawn.Position());
    EXPECT_NEAR(glm::dot(spawn.Forward(), toTarget), 1.0f, 1e-4f);
}

TEST_F(TurretTest, WithNoTargetInRangeEveryShooterGetsIdleOnEveryPhysicsStep) {
    Build();
    AddTarget(engine::Vec3(20.0f, 0.0f, 0.0f));
    auto& probe = Root("Probe").AddComponent<IdleProbe>();
    probe.shooter = &Shooter();
    FinishScene();
    Frames(30);
    // Guards the equality below, which would also hold as 0 == 0 if the probe never ran.
    EXPECT_GT(probe.steps, 20);
    EXPECT_EQ(probe.idles, probe.steps);
    EXPECT_FALSE(turret->IsAreaTrigger());
}

TEST_F(TurretTest, AVolleyFiresOneDifferentPooledBulletFromEachSpawnPoint) {
    Build(3);
    AddTarget(engine::Vec3(0.0f, 1.0f, 4.0f));
    FinishScene();
    area->PeopleHouse();
    ASSERT_TRUE(turret->IsFiring());
    // A frame, then the wait of 0.5 s.
    int frame = FramesUntilVolley(120);
    // At 60 frames a second the wait takes 30 frames, so with the frame before it the volley is
    // due at 31; two more are allowed.
    EXPECT_GE(frame, 31);
    EXPECT_LE(frame, 33);

    std::vector<engine::SceneObject*> bullets = Flying();
    ASSERT_EQ(bullets.size(), 3u);
    EXPECT_NE(bullets[0], bullets[1]);
    EXPECT_NE(bullets[1], bullets[2]);
    EXPECT_NE(bullets[0], bullets[2]);
    // Bullets are listed in pool order and matched to spawn points by index, so this also fixes
    // the order in which the volley draws its copies. Positions are compared exactly because a
    // bullet has not moved yet at the end of the frame it is fired in.
    for (std::size_t i = 0; i < 3; ++i) {
        engine::Transform& spawn = *turret->BulletSpawnPoints()[i];
        EXPECT_EQ(bullets[i]->GetTransform().Position(), spawn.Position()) << i;
        engine::Vec3 velocity = bullets[i]->GetComponent<engine::PhysicsBody>()->velocity;
        EXPECT_NEAR(glm::length(velocity - spawn.Forward() * 10.0f), 0.0f, 1e-4f) << i;
    }
    EXPECT_TRUE(turret->bulletList.empty());
    // One more frame lets the animator act on the volley before its state is read.
    Frames(1);
    EXPECT_EQ(Shooter().StateName(), "Fire");
}

TEST_F(TurretTest, ATargetThatLeavesDuringTheWaitStillDrawsTheVolley) {
    Build();
    engine::SceneObject& zombie = AddTarget(engine::Vec3(0.0f, 0.0f, 3.0f));
    FinishScene();
    area->PeopleHouse();
    // With the four frames further down this makes nine, well short of the 30 the wait takes, so
    // the target is gone before the volley is due.
    Frames(5);
    zombie.GetTransform().SetPosition(engine::Vec3(30.0f, 0.0f, 0.0f));
    Frames(4);
    EXPECT_FALSE(turret->IsAreaTrigger());
    EXPECT_GT(FramesUntilVolley(60), 0);
}

TEST_F(TurretTest, OpeningTheUpgradePanelCancelsTheVolleyAndClosingRestartsTheWait) {
    Build(1, 1.0f);
    AddTarget(engine::Vec3(0.0f, 0.0f, 3.0f));
    FinishScene();
    area->PeopleHouse();
    // 0.75 s into a wait of 1 s. If closing the panel resumed the wait, the volley would come
    // after about 15 frames; the 61 to 63 expected below are a full wait.
    Frames(45);
    game::UIManager::OnUpgradePanelOpen.Raise();
    EXPECT_FALSE(turret->IsFiring());
    EXPECT_EQ(FramesUntilVolley(180), -1);

    game::UIManager::OnUpgradePanelClose.Raise();
    EXPECT_TRUE(turret->IsFiring());
    int frame = FramesUntilVolley(180);
    EXPECT_GE(frame, 61);
    EXPECT_LE(frame, 63);
}

TEST_F(TurretTest, AnInactiveTurretLeavesTheChannelsAndKeepsItsHandle) {
    Build();
    FinishScene();
    area->PeopleHouse();
    turret->Object().SetActive(false);
    // The channels are static and outlast a single turret, so a switched-off one has to
    // unsubscribe for them to end up empty.
    EXPECT_FALSE(game::UIManager::OnUpgradePanelOpen.HasSubscribers());
    EXPECT_FALSE(game::UIManager::OnUpgradePanelClose.HasSubscribers());
    turret->Object().SetActive(true);
    // The stopped routine's handle blocks a restart until a panel opening clears it.
    EXPECT_TRUE(turret->IsFiring());
    // The order matters: opening clears the handle, and only then can closing start a new routine.
    // IsFiring goes by the handle, so it reads true both before and after.
    game::UIManager::OnUpgradePanelOpen.Raise();
    game::UIManager::OnUpgradePanelClose.Raise();
    EXPECT_TRUE(turret->IsFiring());
}

TEST_F(TurretTest, ALevelWithoutAPoolIsNamedOnceAndFiresNothing) {
    auto& root = Root("Defense");
    auto& area = root.AddComponent<game::DefenseHealth>();
    area.houseCapacity = 1;
    auto& turret = root.AddComponent<game::HouseDefense>();
    turret.areaHealth = &area;
    turret.timer = 0.1f;
    turret.layerMask = engine::LayerBit(kZombieLayer);
    Furnish(root, &turret, 0, 1, 5);
    turret.bulletSpawnPoints.emplace_back(&root.GetTransform());
    AddTarget(engine::Vec3(0.0f, 0.0f, 2.0f));
    FinishScene();
    engine::LogCapture log;
    area.PeopleHouse();
    // A full second, long enough for several waits of 0.1 s, so a count of 1 shows that the
    // message is not repeated for each of them.
    Frames(60);
    EXPECT_EQ(log.Count("DefenseBase on 'Defense': no Pool in the level"), 1);
}

TEST_F(TurretTest, TheZoneCircleFollowsTheRadius) {
    Build();
    FinishScene();
    // Scaled up beforehand to show that SetRadius puts the scale back to 1 and expresses the
    // radius through the circle's size alone.
    parts.circle->GetTransform().SetLocalScale(engine::Vec3(3.0f));
    turret->SetRadius(5.0f);
    EXPECT_FLOAT_EQ(parts.circle->size.x, 10.8f);
    EXPECT_FLOAT_EQ(parts.circle->size.y, 10.8f);
    EXPECT_EQ(parts.circle->GetTransform().LocalScale(), engine::Vec3(1.0f));
}

enum class Variant { House, Tower, Car };
enum G { D, M, L, Own };  // dark, middle, light, authored

struct LookCase {
    const char* name;
    Variant variant;
    std::vector<G> slots;  // seven materials
};

class LockedLookTest : public HousesTest, public testing::WithParamInterface<LookCase> {};

TEST_P(LockedLookTest, PaintsItsSlotsGreyAndFadesBackOnUnlock) {
    auto& root = Root("Turret");
    game::DefenseBase* turret = nullptr;
    switch (GetParam().variant) {
        case Variant::House:
            turret = &root.AddComponent<game::HouseDefense>();
            break;
        case Variant::Tower:
            turret = &root.AddComponent<game::TowerDefense>();
            break;
        case Variant::Car:
            turret = &root.AddComponent<game::CarDefense>();
            break;
    }
    turret->radius = 3.0f;
    AreaParts parts = Furnish(root, turret, 0, 1, 7);
    std::vector<engine::Color> authored;
    // Read before FinishScene, which leaves the locked greys on the model.
    for (std::size_t i = 0; i < 7; ++i) authored.push_back(parts.model->GetColor(i));
    FinishScene();

    EXPECT_FLOAT_EQ(turret->Radius(), 3.0f);  // the variants keep the authored radius
    for (std::size_t i = 0; i < 7; ++i) {
        G g = GetParam().slots[i];
        engine::Color want = g == D   ? engine::math::ToColor(turret->darkColor)
                             : g == M ? engine::math::ToColor(turret->middleColor)
                             : g == L ? engine::math::ToColor(turret->lightColor)
                                      : authored[i];
        EXPECT_EQ(parts.model->GetColor(i), want) << i;
    }
    turret->UnlockArea();
    // About 0.32 s at 60 frames a second; the fade has to be complete by then.
    Frames(19);
    for (std::size_t i = 0; i < 7; ++i) {
        // The turret keeps the authored colours with 8 bits per channel, so the fade ends on the
        // rounded value: 0.25 becomes 63.75, is stored as 64 and comes back as about 0.251.
        engine::Color back = engine::math::ToColor(engine::math::ToColor32(authored[i]));
        engine::Color now = parts.model->GetColor(i);
        EXPECT_NEAR(now.r, back.r, 1e-5f) << i;
        EXPECT_NEAR(now.g, back.g, 1e-5f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LockedLookTest,
    testing::Values(LookCase{"House", Variant::House, {D, D, M, M, L, Own, Own}},
                    LookCase{"Tower", Variant::Tower, {D, D, M, M, Own, Own, Own}},
                    LookCase{"Car", Variant::Car, {M, L, L, D, L, D, Own}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HousesTest, CapturedColoursRoundHalvesToEvenAndClampEachChannel) {
    auto& root = Root("Turret");
    auto& turret = root.AddComponent<game::HouseDefense>();
    AreaParts parts = Furnish(root, &turret, 0, 1, 5);
    // 0.5 * 255 is 127.5, a tie that goes to the even 128, while 1.7 and -0.2 are clamped to 255
    // and 0. The next colour shows the rule from both sides: 2.5 goes down to 2 and 3.5 up to 4,
    // where rounding halves up would give 3 and 4.
    parts.model->SetColor(0, engine::Color{0.5f, 1.7f, -0.2f, 1.0f});
    parts.model->SetColor(1, engine::Color{2.5f / 255.0f, 3.5f / 255.0f, 0.0f, 0.0f});
    FinishScene();
    ASSERT_EQ(turret.originColor.size(), 5u);
    EXPECT_EQ(turret.originColor[0], (engine::Color32{128, 255, 0, 255}));
    EXPECT_EQ(turret.originColor[1], (engine::Color32{2, 4, 0, 0}));
}

}  // namespace
}  // namespace housestest
