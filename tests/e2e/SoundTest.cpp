/*
 * Plays the shipped game without a screen and checks what it asks the audio layer for, what the
 * mixer makes of it, and that sound leaves the game itself alone. The event table drives one
 * parameterised test: each row makes something happen in a running level and returns the sounds
 * expected, which are then looked for in the recorded requests. The later tests replace the output
 * with a capturing one and measure mixer levels or samples. Most of them first wait for the
 * Playing state, because before that the level's objects and sounds are not settled.
 */
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <random>

#include "E2eFixture.h"
#include "engine/audio/Audio.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/view/Camera.h"
#include "game/ashgrove/defense/AreaHealth.h"
#include "game/ashgrove/defense/DefenseBase.h"
#include "game/ashgrove/defense/playerhouse/PlayerHouse.h"
#include "game/ashgrove/manager/Pool.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/player/PlayerAutoFire.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/scene/LoadScene.h"
#include "game/tollwick/settings/Settings.h"
#include "game/tollwick/sound/GameSound.h"
#include "game/tollwick/sound/SoundRecipes.h"
#include "tests/support/CaptureOutput.h"

namespace e2etest {
namespace {

using game::SoundKind;
using game::bot::Profile;

using testsupport::CaptureOutput;

// Sums in double so that long captures keep their precision. Samples 3 and 4 give sqrt(25 / 2),
// about 3.54; an empty capture gives 0 without dividing by zero.
double Rms(const std::vector<float>& samples) {
    double e = 0.0;
    for (float x : samples) e += x * x;
    return samples.empty() ? 0.0 : std::sqrt(e / static_cast<double>(samples.size()));
}

// With no UIManager instance the state reads as Awaiting, so a wait for Playing simply goes on
// until there is one.
game::GameState State() {
    auto* ui = game::UIManager::Instance();
    return ui ? ui->gameState : game::GameState::Awaiting;
}

// The cast is to a reference, so it throws std::bad_cast if the run's output is of another kind.
// The event tests therefore use it on the output the run started with.
engine::NullAudioOutput& Record(GameRun& run) {
    return dynamic_cast<engine::NullAudioOutput&>(run.runtime->Audio()->Output());
}

// Precondition: the object at the path exists and holds a T. The two checks name the path, so a
// renamed object in the level's content can be told from a missing component.
template <class T>
T& The(GameRun& run, const char* path) {
    engine::SceneObject* object = run.World().Find(path);
    EXPECT_NE(object, nullptr) << path;
    T* component = object ? object->GetComponent<T>() : nullptr;
    EXPECT_NE(component, nullptr) << path;
    return *component;
}

// A zombie of the level's pool, standing where it is put.
game::AgentController& Zombie(engine::Vec3 at) {
    // The zombie does not come from the spawner, so it is entered in the player's list of enemies
    // by hand.
    engine::SceneObject* zombie = game::Pool::Instance()->GetPooledObject(game::Pool::kZombieSlot);
    zombie->SetActive(true);
    zombie->GetTransform().SetPosition(at);
    game::PlayerAutoFire::Instance()->enemyPoint.push_back(&zombie->GetTransform());
    return *zombie->GetComponent<game::AgentController>();
}

// The free places are counted once, before people enter. A capacity of 10 with 3 inside gives 7
// calls; an area already full gives none.
void Fill(game::AreaHealth& area) {
    for (int left = area.HouseCapacity() - area.PeopleCount(); left > 0; --left) area.PeopleHouse();
}

engine::Vec3 PlayerAt(GameRun& run) {
    return run.World().Find("Player")->GetTransform().Position();
}

// One event of play as the game handles it, and the sounds it should ask for: where (nothing
// for the screens' sounds, which play in the middle) and of what kind.
struct Heard {
    // Without a place the request must be a non-positional one; with a place it must be positional
    // and strictly nearer to it than the margin.
    SoundKind kind;
    std::optional<engine::Vec3> at;
    float within = 1.0f;  // world units from `at`
};

struct Event {
    const char* what;
    // Makes the event happen in the running game and returns the expected sounds afterwards, since
    // several places are known only once it has played out.
    std::function<std::vector<Heard>(GameRun&)> happen;
    bool sinceStart = false;  // it happened as play began, before the case looks
    int scene = 2;            // the level scene played: level 1, or level 3 for its houses
    std::vector<SoundKind> unheard = {};  // kinds it must not ask for
};

// Rows are independent, as each gets its own run. A row must play long enough for its sounds to be
// asked for before it returns, because the test looks at the requests straight after.
const Event kEvents[] = {
    {"the player shoots a zombie down",
     [](GameRun& run) -> std::vector<Heard> {
         // Taken before the shot, with a margin of 2 units in place of 1 when the shot is looked
         // for.
         const engine::Vec3 player = PlayerAt(run);
         auto& zombie = Zombie(player + engine::Vec3(0.0f, 0.0f, 6.0f));
         // Ends on the frame the zombie turns into a person, so the position read next is where it
         // fell and not where the person walked afterwards.
         run.Until([&] { return zombie.AgentType() == game::AgentType::People; }, 10.0);
         const engine::Vec3 fell = zombie.GetTransform().Position();
         return {{SoundKind::PlayerShot, player, 2.0f},
                 {SoundKind::ZombieHit, fell},
                 {SoundKind::Conversion, fell}};
     }},
    {"a zombie reaches the player and bites",
     [](GameRun& run) -> std::vector<Heard> {
         Zombie(PlayerAt(run));
         run.Until([] { return false; }, 1.2);
         return {{SoundKind::PlayerBitten, PlayerAt(run)}};
     }},
    {"the spawner sends a zombie",
     [](GameRun&) -> std::vector<Heard> {
         // The first wave's first zombie leaves the first spawn point of this seed.
         const auto* spawned = game::PlayerAutoFire::Instance()->enemyPoint.front().Get();
         // The zombie came before the case began, so the row sets sinceStart and the search covers
         // the requests from the very first.
         return {{SoundKind::ZombieGroan, spawned->Position()}};
     },
     true},
    {"a zombie bites a follower",
     [](GameRun& run) -> std::vector<Heard> {
         // Twelve units to the side of the player, so that the bite falls on the follower. The
         // second zombie stands on the same spot and needs only a tenth of a second.
         const engine::Vec3 at = PlayerAt(run) + engine::Vec3(-12.0f, 0.0f, 0.0f);
         auto& person = Zombie(at);
         person.People();
         Zombie(at);
         run.Until([] { return false; }, 0.1);
         return {{SoundKind::ZombieGroan, person.GetTransform().Position()}};
     }},
    {"a person jumps into a house",
     [](GameRun& run) -> std::vector<Heard> {
         // The person jumps once the player stands by, as the people drop has it.
         auto& house = The<game::AreaHealth>(run, "Areas/ZombieHouse");
         const engine::Vec3 point = house.TargetPoint()->Position();
         // The player is moved first, because the person sent to the house waits for the player to
         // be near.
         run.World().Find("Player")->GetTransform().SetPosition(point);
         auto& person = Zombie(point);
         person.People();
         person.HouseStateCoroutine(house);
         // The person going inactive marks the jump's end. The object is still there to be asked
         // for its position.
         run.Until([&] { return !person.Object().ActiveSelf(); }, 5.0);
         return {{SoundKind::PersonEntersHouse, person.GetTransform().Position()}};
     }},
    {"a house fills and grows, and its turret fires on a zombie in range",
     [](GameRun& run) -> std::vector<Heard> {
         auto& house = The<game::AreaHealth>(run, "Areas/House");
         Fill(house);
         game::DefenseBase* turret = house.DefenseArea();
         // Two units from the turret puts the zombie in its range. Waiting the turret's own timer
         // plus half a second leaves room for a shot, whatever the timer is set to.
         Zombie(turret->GetTransform().Position() + engine::Vec3(2.0f, 0.0f, 0.0f));
         run.Until([] { return false; }, turret->timer + 0.5);
         return {{SoundKind::AreaUnlocked, house.GetTransform().Position()},
                 {SoundKind::HouseLevelUp, house.GetTransform().Position()},
                 {SoundKind::TurretShot, turret->GetTransform().Position()}};
     },
     false, 4},
    {"a defense area fills and unlocks",
     [](GameRun& run) -> std::vector<Heard> {
         auto& area = The<game::AreaHealth>(run, "Areas/DefenseArea");
         Fill(area);
         return {{SoundKind::AreaUnlocked, area.GetTransform().Position()}};
     },
     false, 4},
    {"the player's house fills, and the player picks its booster up",
     [](GameRun& run) -> std::vector<Heard> {
         auto& home = The<game::PlayerHouse>(run, "Areas/PlayerHouse");
         Fill(home);
         run.Until([] { return false; }, 1.2);  // the booster's jump
         engine::SceneObject* booster = home.LastBooster();
         // Read after the jump, so it is the booster's resting place. It is kept in a copy because
         // the pickup is expected there after the booster has gone inactive.
         const engine::Vec3 at = booster->GetTransform().Position();
         run.World().Find("Player")->GetTransform().SetPosition(at);
         run.Until([&] { return !booster->ActiveSelf(); }, 1.0);
         return {{SoundKind::HouseLevelUp, home.GetTransform().Position()},
                 {SoundKind::BoosterPickup, at}};
     }},
    {"the last zombie house is won back",
     [](GameRun& run) -> std::vector<Heard> {
         // Winning a zombie house back must sound as a conversion and not as an ordinary unlock,
         // which is why AreaUnlocked is listed as unheard. The jingle has no place in the world.
         auto& zombies = The<game::AreaHealth>(run, "Areas/ZombieHouse");
         Fill(zombies);
         return {{SoundKind::Conversion, zombies.GetTransform().Position()},
                 {SoundKind::WinJingle, std::nullopt}};
     },
     false,
     2,
     {SoundKind::AreaUnlocked}},
    {"an upgrade is chosen",
     [](GameRun&) -> std::vector<Heard> {
         game::UIManager::Instance()->SpeedButton();
         return {{SoundKind::UpgradeChosen, std::nullopt}};
     }},
    {"a button is pressed",
     [](GameRun& run) -> std::vector<Heard> {
         The<engine::Button>(run, "RestartButton").Click();
         return {{SoundKind::ButtonClick, std::nullopt}};
     }},
    {"the level is lost",
     [](GameRun&) -> std::vector<Heard> {
         game::UIManager::Instance()->GameLose();
         return {{SoundKind::LoseSting, std::nullopt}};
     }},
};

void PrintTo(const Event& event, std::ostream* out) {
    *out << event.what;
}

class SoundEvents : public E2eTest, public testing::WithParamInterface<Event> {};

TEST_P(SoundEvents, AskForTheirSoundsWhereTheyHappen) {
    const Event& event = GetParam();
    // The scene has to be chosen before the run starts, since the start is what loads it.
    game::LoadScene::ChooseScene(event.scene);
    auto run = Start(Profile::Idle, 1);
    ASSERT_TRUE(run->Ready());
    ASSERT_TRUE(run->Until([] { return State() == game::GameState::Playing; }, 10.0));
    // Half a second of play lets sounds belonging to the start be asked for before the count below
    // is taken.
    run->Until([] { return false; }, 0.5);
    auto& requests = Record(*run).Requests();
    // Kept as an index and not an iterator, because the list is held by reference and grows while
    // the event happens. With 12 requests so far, the search begins at the thirteenth.
    const std::size_t before = event.sinceStart ? 0 : requests.size();
    const std::vector<Heard> expected = event.happen(*run);
    for (const Heard& heard : expected) {
        // Extra requests and their order do not matter: the first one after the mark with the
        // right kind, positional flag and distance is enough.
        const auto found =
            std::find_if(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                         [&](const engine::SoundRequest& r) {
                             return r.sound == static_cast<int>(heard.kind) &&
                                    r.positional == heard.at.has_value() &&
                                    (!heard.at || glm::distance(r.at, *heard.at) < heard.within);
                         });
        // Lists what was asked for instead, with x and z only, for the failure message.
        std::string asked;
        for (std::size_t i = before; i < requests.size(); ++i) {
            const auto& r = requests[i];
            asked += " " + run->runtime->Audio()->SoundName(r.sound) + "(" +
                     std::to_string(r.at.x) + ", " + std::to_string(r.at.z) + ")";
        }
        EXPECT_NE(found, requests.end())
            << game::SoundName(heard.kind) << " not asked for there; asked:" << asked;
    }
    for (SoundKind kind : event.unheard) {
        // Place is ignored here: one request of this kind anywhere after the mark is a failure.
        EXPECT_TRUE(std::none_of(
            requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
            [&](const engine::SoundRequest& r) { return r.sound == static_cast<int>(kind); }))
            << game::SoundName(kind) << " asked for";
    }
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, SoundEvents, testing::ValuesIn(kEvents),
                         [](const testing::TestParamInfo<Event>& info) {
                             // Googletest allows only letters, digits and underscores in these
                             // names, so "a button is pressed" becomes "abuttonispressed". Two
                             // rows must not come out the same once stripped.
                             std::string name;
                             for (const char* c = info.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                             return name;
                         });

TEST_F(E2eTest, TheScreensHaveTheirTrackAndPlayItsOwn) {
    auto run = Start(Profile::Idle, 1);
    ASSERT_TRUE(run->Ready());
    engine::Mixer& mixer = run->runtime->Audio()->GetMixer();
    const auto play = static_cast<engine::TrackId>(game::MusicKind::Play);
    const auto screens = static_cast<engine::TrackId>(game::MusicKind::Screens);
    run->runtime->Audio()->SetOutput(std::make_unique<CaptureOutput>());
    ASSERT_TRUE(run->Until([] { return State() == game::GameState::Playing; }, 10.0));
    // On the first frame of play the screens' track is still to be heard, fading out; two seconds
    // later the change to the play track must be complete.
    EXPECT_GT(mixer.TrackLevel(screens), 0.0f);
    run->Until([] { return false; }, 2.0);
    EXPECT_EQ(mixer.TrackLevel(screens), 0.0f);
    EXPECT_EQ(mixer.TrackLevel(play), 1.0f);

    // Completing the level starts a handover with a gap in it. After one second the play track is
    // on its way down and the screens' track still at zero; after four in all they have changed
    // places.
    game::UIManager::Instance()->GameComplete();
    run->Until([] { return false; }, 1.0);
    EXPECT_LT(mixer.TrackLevel(play), 1.0f) << "the play track makes way for the jingle";
    EXPECT_EQ(mixer.TrackLevel(screens), 0.0f) << "the screens' track waits for the jingle";
    run->Until([] { return false; }, 3.0);
    EXPECT_EQ(mixer.TrackLevel(play), 0.0f);
    EXPECT_EQ(mixer.TrackLevel(screens), 1.0f);
}

// Thousands of zombies groaning at once, as a wave's spawn or its bites make them, still give
// the few voices the game's groan has: the nearest, here three on the player's left.
TEST_F(E2eTest, FiveThousandGroansAtOnceLeaveTheNearestFew) {
    auto run = Start(Profile::Idle, 1);
    ASSERT_TRUE(run->Ready());
    ASSERT_TRUE(run->Until([] { return State() == game::GameState::Playing; }, 10.0));
    auto output = std::make_unique<CaptureOutput>();
    // Taken before the move. The audio layer then owns the output, and the reference stays good
    // for as long as that output is in use.
    CaptureOutput& capture = *output;
    engine::Audio& audio = *run->runtime->Audio();
    audio.SetOutput(std::move(output));
    run->Until([] { return false; }, 3.0);  // the start's sounds are over
    // With the music bus at zero, what the capture holds from here on comes from sounds alone.
    audio.SetBusLevel(engine::Bus::Music, 0.0f);
    run->Until([] { return false; }, 0.2);

    // The listener stands at the player, its right ear toward the camera's right.
    const engine::Vec3 player = PlayerAt(*run);
    const engine::Vec3 side = engine::Camera::Main(run->World())->GetTransform().Right();
    // The side vector turned a quarter in the ground plane: (1, 0, 0) gives (0, 0, -1). Steps
    // along it leave the distance to the right unchanged.
    const engine::Vec3 ahead(side.z, 0.0f, -side.x);
    std::vector<engine::Vec3> places;
    // These stand 6 to about 21 units to the right, in rows up to 11.7 units along the other axis,
    // so each is farther away than the three on the left.
    for (int i = 0; i < 4997; ++i)
        places.push_back(player + (6.0f + 0.003f * i) * side + (0.3f * (i % 40)) * ahead);
    for (float d : {2.0f, 3.0f, 4.0f}) places.push_back(player - d * side);
    // The shuffle scatters the near three through the order, so that keeping the first or the last
    // requests would not pass. The fixed seed makes the order repeatable.
    std::mt19937 order(11);
    std::shuffle(places.begin(), places.end(), order);
    const std::size_t from = capture.samples.size();
    const int asked = audio.PlayCount(static_cast<engine::SoundId>(SoundKind::ZombieGroan));
    for (const engine::Vec3& at : places) game::PlaySound(run->World(), SoundKind::ZombieGroan, at);

    const auto groan = static_cast<engine::SoundId>(SoundKind::ZombieGroan);
    const int limit = game::RecipeOf(SoundKind::ZombieGroan).rules.maxVoices;
    // With at most four voices, the near three leave room for no more than one from the right,
    // which the loudness comparison below relies on.
    EXPECT_LE(limit, 4);
    EXPECT_EQ(audio.GetMixer().ActiveVoices(groan), limit);
    EXPECT_LE(audio.GetMixer().ActiveVoices(), engine::Mixer::kMaxVoices);
    // The play count covers requests, including those that got no voice: all 4997 + 3 are counted.
    EXPECT_EQ(audio.PlayCount(groan), asked + 5000);
    run->Until([] { return false; }, 0.3);
    double left = 0.0, right = 0.0;
    // Samples are interleaved, left first, so i moves in pairs. The first 2048 pairs after the
    // mark are left out of the sums.
    for (std::size_t i = from + 2 * 2048; i + 1 < capture.samples.size(); i += 2) {
        left += capture.samples[i] * capture.samples[i];
        right += capture.samples[i + 1] * capture.samples[i + 1];
    }
    // Near the listener a sound leans less to its side: the three at 2 to 4 units give the left
    // about four times the right; had the right's many won, the right would be the louder.
    EXPECT_GT(left, 2.0 * right);
}

// With the sound settings saved before the run, what the run's mix holds.
std::vector<float> MixOfRun(const std::filesystem::path& dataDir, bool sound, bool music,
                            float volume) {
    {
        // This first run exists to write the settings. It ends with the block, so the run below
        // starts with them already in the save.
        GameRun setup(dataDir, Profile::Idle, 3);
        setup.Save().SetBool(game::Settings::Sound, sound);
        setup.Save().SetBool(game::Settings::Music, music);
        setup.Save().SetFloat(game::Settings::Volume, volume);
    }
    GameRun run(dataDir, Profile::Good, 3);
    EXPECT_TRUE(run.Ready()) << run.error;
    auto output = std::make_unique<CaptureOutput>();
    CaptureOutput& capture = *output;
    run.runtime->Audio()->SetOutput(std::move(output));
    run.Until([] { return false; }, 30.0);
    // Holds with sound switched off as well: the setting silences the mix, while the game still
    // asks for its sounds.
    EXPECT_GT(run.runtime->Audio()->PlayCount(static_cast<int>(SoundKind::PlayerShot)), 0);
    // Returned as a copy, since the output it belongs to goes away with the run.
    return capture.samples;
}

TEST_F(E2eTest, SavedSoundSettingsSetTheMix) {
    // A directory for each mix keeps one run's settings and progress out of the next.
    const auto full = MixOfRun(dataDir / "full", true, true, 1.0f);
    const auto half = MixOfRun(dataDir / "half", true, true, 0.5f);
    const auto silent = MixOfRun(dataDir / "silent", false, false, 1.0f);
    const auto musicOnly = MixOfRun(dataDir / "music", false, true, 1.0f);
    const auto soundOnly = MixOfRun(dataDir / "sound", true, false, 1.0f);
    ASSERT_EQ(full.size(), silent.size());
    EXPECT_GT(Rms(full), 0.001);
    // Volume scales each sample, and the root mean square scales with it, so half the volume gives
    // half the value.
    EXPECT_NEAR(Rms(half) / Rms(full), 0.5, 0.01);
    EXPECT_EQ(Rms(silent), 0.0);
    EXPECT_GT(Rms(musicOnly), 0.001);
    EXPECT_GT(Rms(soundOnly), 0.001);
    // The two halves make the whole: the music and the sounds are each switched by their own.
    EXPECT_NEAR(Rms(musicOnly) * Rms(musicOnly) + Rms(soundOnly) * Rms(soundOnly),
                Rms(full) * Rms(full), 0.2 * Rms(full) * Rms(full));
}

// The same seed plays the same game whether or not it makes a sound: the audio layer draws from
// its own random stream and subscribes to nothing.
TEST_F(E2eTest, SoundChangesNothingInASeededGame) {
    struct Played {
        std::string transcript;
        engine::Vec3 player;
        // The next draw from the game's shared stream shows an extra draw made by the audio layer,
        // even one that had no visible effect on play.
        std::uint32_t nextRandom;
    };
    auto play = [&](bool audio) {
        auto dir = dataDir / (audio ? "with" : "without");
        std::filesystem::create_directories(dir);
        GameRun run(dir, Profile::Good, 7, GameRun::ShippedContent(), audio);
        EXPECT_TRUE(run.Ready()) << run.error;
        if (audio) run.runtime->Audio()->SetOutput(std::make_unique<CaptureOutput>());
        run.PlayLevel(600.0);
        if (audio) {
            int kinds = 0;
            // Each kind played at least once adds one. Asking for ten kinds proves the run with
            // audio really made sounds, without which equal games would say little.
            for (int k = 0; k < static_cast<int>(SoundKind::Count); ++k)
                kinds += run.runtime->Audio()->PlayCount(k) > 0;
            EXPECT_GE(kinds, 10) << run.runtime->Audio()->PlayCountsJson();
        }
        // Members of a braced list are evaluated left to right, so the random draw comes after the
        // transcript and position have been taken.
        return Played{run.Transcript() + run.report->SummaryFields() + " at frame " +
                          std::to_string(run.World().Time().FrameCount()),
                      PlayerAt(run), engine::Random::Next()};
    };
    const Played with = play(true);
    const Played without = play(false);
    EXPECT_EQ(with.transcript, without.transcript);
    EXPECT_EQ(with.player, without.player);
    EXPECT_EQ(with.nextRandom, without.nextRandom);
}

}  // namespace
}  // namespace e2etest
