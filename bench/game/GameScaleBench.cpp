// The whole game under a crowd: the shipped first level loaded as the program loads it, its
// tutorials already seen and play started by a tap, then N zombies taken from the pool and
// activated the way the spawner does it, spread over the walkable ground, then ten simulated
// seconds at 60 frames a second, each frame drawn with the renderer. The player cannot die and
// an open upgrade panel is answered at once, so the crowd keeps moving for the whole run.
//
// Counters (CPU time of this thread, in ms per frame unless said otherwise):
//   frame_ms      the mean frame: physics + tick + late + render
//   frame_p99_ms  the 99th percentile of the frames
//   physics_ms    first ticks and physics steps (components' steps, navigation, physics,
//                 trigger contacts)
//   tick_ms       frame ticks, step routines and tweens
//   late_ms       late frame ticks and the frame's start and end
//   render_ms     building the draw list and submitting it
//   contacts      trigger pairs in contact, mean over the frames
//   spawn_ms      taking, activating and placing the N zombies (once, not per frame)
//   bytes_per_zombie  resident memory after the spawn less before it, over N
// GameScalePoolAfterPlayer plays a copy of the level whose pool folder follows "Player" in the
// file (in the shipped one it comes first), for the spawn's sake.
// Run with GALLIUM_NOOP=1 so that submitting leaves out the driver's software rasterising.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/Runtime.h"
#include "engine/core/ClassWide.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "engine/navigation/NavigationWorld.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Offscreen.h"
#include "engine/render/Renderer.h"
#include "game/ashgrove/data/SaveKeys.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/ashgrove/player/PlayerHealth.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/scene/LoadScene.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kLevelOneScene = 2;
constexpr int kFrames = 600;

double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Resident bytes of this process, with the allocator's free memory handed back first, so that
// what an earlier repetition freed is not counted as in use.
double ResidentBytes() {
    ::malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    double size = 0.0, resident = 0.0;
    statm >> size >> resident;
    return resident * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

// A copy of the shipped content whose first level lists its pool folder after "Player";
// empty when the level no longer reads as expected.
std::filesystem::path ContentWithPoolAfterPlayer(const std::filesystem::path& dir) {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy(ashgrove::DefaultContentDir(), dir,
                          std::filesystem::copy_options::recursive);
    const auto file = dir / "scenes" / "Level01.json";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string pooled = "  {\"name\": \"Pooled\"},\n";
    auto at = text.find(pooled);
    if (at == std::string::npos) return {};
    text.erase(at, pooled.size());
    auto player = text.find("{\"name\": \"Player\"", at);
    auto lineEnd = player == std::string::npos ? player : text.find('\n', player);
    if (lineEnd == std::string::npos) return {};
    text.insert(lineEnd + 1, pooled);
    std::ofstream(file) << text;
    return dir;
}

// Added after every other system, so its hooks mark the end of each part of the frame.
class FrameProbe final : public engine::System {
  public:
    void BeginFrame() override { begun = physicsEnd = ThreadSeconds(); }
    void PhysicsStep(float) override { physicsEnd = ThreadSeconds(); }
    void AfterRoutines(float, float) override { ticksEnd = ThreadSeconds(); }
    double begun = 0.0, physicsEnd = 0.0, ticksEnd = 0.0;
};

struct Game {
    std::filesystem::path dataDir;
    std::unique_ptr<engine::render::OffscreenContext> context;
    std::unique_ptr<engine::render::Renderer> renderer;
    std::unique_ptr<ashgrove::Runtime> runtime;
    FrameProbe* probe = nullptr;
    std::string error;

    explicit Game(bool poolAfterPlayer) {
        dataDir = std::filesystem::temp_directory_path() /
                  ("ashgrove-scale-bench-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::path contentDir = ashgrove::DefaultContentDir();
        if (poolAfterPlayer) {
            contentDir = ContentWithPoolAfterPlayer(dataDir / "content");
            if (contentDir.empty()) {
                error = "the first level's pool folder is not where this benchmark expects it";
                return;
            }
        }
        context = engine::render::OffscreenContext::Create(kWidth, kHeight, &error, 0);
        if (!context) return;
        renderer = std::make_unique<engine::render::Renderer>();
        if (!renderer->Ok()) {
            error = renderer->Error();
            return;
        }
        engine::ClassWide::ResetAll();
        ashgrove::RuntimeSettings settings;
        settings.contentDir = contentDir;
        settings.dataDir = dataDir / "save";
        runtime = ashgrove::Runtime::Create(settings, error);
        if (!runtime) return;
        engine::World& world = runtime->World();
        engine::SaveStore& save = runtime->Services().Save();
        save.SetBool(game::SaveKeys::ZombieTutorial, true);
        save.SetBool(game::SaveKeys::PeopleTutorial, true);
        game::LoadScene::ChooseScene(kLevelOneScene);
        engine::Input& input = *engine::Input::Of(world);
        input.SetScreenSize({kWidth, kHeight});
        if (!runtime->Start(error)) {
            runtime.reset();
            return;
        }
        // The first tap starts play, as a player's does.
        for (int f = 0; f < 240 && !Playing(); ++f) {
            if (f % 30 == 10) input.PointerDown(1, {kWidth * 0.5f, kHeight * 0.45f});
            if (f % 30 == 11) input.PointerUp(1, {kWidth * 0.5f, kHeight * 0.45f});
            world.Frame(1.0 / 60.0);
        }
        if (!Playing()) {
            error = "play did not start";
            runtime.reset();
            return;
        }
        if (engine::SceneObject* player = world.Find("Player"))
            if (auto* health = player->GetComponent<game::PlayerHealth>())
                health->SetHealth(1'000'000'000);
        probe = &world.AddSystem<FrameProbe>();
    }
    ~Game() {
        runtime.reset();
        std::filesystem::remove_all(dataDir);
    }

    static bool Playing() {
        game::UIManager* ui = game::UIManager::Instance();
        return ui && ui->gameState == game::GameState::Playing;
    }

    // As the spawner does: take, activate, list as a target, place; on walkable cells drawn at
    // random (a generator of our own, so the game's draws stay as they are).
    void Spawn(int count) {
        engine::World& world = runtime->World();
        const engine::WalkableGrid& area = engine::NavigationWorld::Of(world)->Area();
        std::vector<int> walkable;
        for (int cell = 0; cell < area.Width() * area.Height(); ++cell)
            if (area.IsWalkable(cell)) walkable.push_back(cell);
        std::mt19937 draw(7);
        game::Pool* pool = game::Pool::Instance();
        game::PlayerAutoFire* fire = game::PlayerAutoFire::Instance();
        for (int i = 0; i < count; ++i) {
            engine::SceneObject* zombie = pool->GetPooledObject(game::Pool::kZombieSlot);
            zombie->SetActive(true);
            fire->enemyPoint.push_back(&zombie->GetTransform());
            engine::Vec2 at = area.CellCenter(walkable[draw() % walkable.size()]);
            float yaw = static_cast<float>(draw() % 360);
            zombie->GetTransform().SetPositionAndRotation(
                {at.x, 0.0f, at.y}, glm::angleAxis(glm::radians(yaw), engine::math::kUp));
        }
    }

    // The bot's answer to the upgrade panel, without its reaction time: one upgrade at once.
    void AnswerUpgradePanel(int& turn) {
        game::UIManager* ui = game::UIManager::Instance();
        if (!ui || !ui->UpgradePanel || !ui->UpgradePanel->ActiveInTree()) return;
        switch (turn++ % 3) {
            case 0:
                ui->SpeedButton();
                break;
            case 1:
                ui->FireRateButton();
                break;
            default:
                ui->BulletPowerButton();
                break;
        }
    }
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void Play(benchmark::State& state, bool poolAfterPlayer) {
    engine::Log::SetConsoleLevel(engine::LogLevel::Error);
    const int zombies = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Game game(poolAfterPlayer);
        if (!game.runtime) {
            state.SkipWithError(game.error.c_str());
            return;
        }
        engine::World& world = game.runtime->World();
        engine::PhysicsWorld& physics = *engine::PhysicsWorld::Of(world);
        const double residentBefore = ResidentBytes();
        const double spawnStart = ThreadSeconds();
        game.Spawn(zombies);
        const double spawnSeconds = ThreadSeconds() - spawnStart;
        const double residentAfter = ResidentBytes();
        state.ResumeTiming();

        double physicsSum = 0.0, tickSum = 0.0, lateSum = 0.0, renderSum = 0.0, contacts = 0.0;
        std::vector<double> frames;
        frames.reserve(kFrames);
        int upgradeTurn = 0;
        for (int f = 0; f < kFrames; ++f) {
            game.AnswerUpgradePanel(upgradeTurn);
            double start = ThreadSeconds();
            world.Frame(1.0 / 60.0);
            double framed = ThreadSeconds();
            game.renderer->Render(world, kWidth, kHeight);
            double drawn = ThreadSeconds();
            // Each frame's submission on its own, not behind a backlog of earlier ones.
            game.context->Finish();
            const FrameProbe& p = *game.probe;
            physicsSum += p.physicsEnd - p.begun;
            tickSum += p.ticksEnd - p.physicsEnd;
            lateSum += (p.begun - start) + (framed - p.ticksEnd);
            renderSum += drawn - framed;
            frames.push_back(drawn - start);
            contacts += static_cast<double>(physics.ContactCount());
        }
        state.PauseTiming();
        constexpr double ms = 1e3 / kFrames;
        state.counters["frame_ms"] = (physicsSum + tickSum + lateSum + renderSum) * ms;
        state.counters["frame_p99_ms"] = 1e3 * Percentile(frames, 0.99);
        state.counters["physics_ms"] = physicsSum * ms;
        state.counters["tick_ms"] = tickSum * ms;
        state.counters["late_ms"] = lateSum * ms;
        state.counters["render_ms"] = renderSum * ms;
        state.counters["contacts"] = contacts / kFrames;
        state.counters["spawn_ms"] = 1e3 * spawnSeconds;
        state.counters["bytes_per_zombie"] = (residentAfter - residentBefore) / zombies;
        state.ResumeTiming();
    }
}

void GameScale(benchmark::State& state) {
    Play(state, false);
}
BENCHMARK(GameScale)->Arg(500)->Arg(5000)->Arg(20000)->Iterations(1)->Unit(benchmark::kMillisecond);

void GameScalePoolAfterPlayer(benchmark::State& state) {
    Play(state, true);
}
BENCHMARK(GameScalePoolAfterPlayer)
    ->Arg(5000)
    ->Arg(20000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
