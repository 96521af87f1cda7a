/*
 * Checks that loading a scene in single mode drops the subscriptions of the scene it replaces
 * before the new one builds up its own. The channels are static members of the game classes, so
 * their entries are state shared across scenes. Two listener components subscribe on activation
 * and unsubscribe on deactivation, while a witness component records the channel count at its
 * creation. The test compares these counts after a first load and again after a reload.
 */
#include <gtest/gtest.h>

#include "GameCoreFixture.h"
#include "game/ashgrove/booster/BoosterPanel.h"
#include "game/ashgrove/booster/BulletPowerBooster.h"
#include "game/ashgrove/booster/FireRateBooster.h"
#include "game/ashgrove/booster/SpeedBooster.h"
#include "game/ashgrove/npc/AgentController.h"
#include "game/ashgrove/player/PlayerUpgrade.h"
#include "game/ashgrove/tutorial/TutorialManager.h"
#include "game/tollwick/manager/UIManager.h"
#include "game/tollwick/panel/GamePanel.h"

namespace coretest {
namespace {

using namespace game;

// Subscribes one entry to each of the game's 22 channels while it is active.
class Listener : public engine::Component {
  public:
    void OnActivate() override { Each(true); }
    void OnDeactivate() override { Each(false); }
    void None() {}
    void Int(std::int32_t) {}
    void Text(std::string) {}
    void Panel(IUserInterface*) {}
    void Item(CharacterItem*) {}
    void Agent(AgentController*) {}
    void Focus(engine::Transform*, bool, std::string) {}

  private:
    // The handler is a template argument, so both branches name the same member function and the
    // same object, and the removal matches the entry made earlier.
    template <auto M, class C>
    void Use(C& channel, bool on) {
        if (on) {
            channel.template Subscribe<M>(this);
        } else {
            channel.template Unsubscribe<M>(this);
        }
    }
    // Activation and deactivation walk this one list, so a channel cannot be subscribed here and
    // forgotten on the way out. A channel added to the game needs a line here and one in
    // ChannelsWith.
    void Each(bool on) {
        Use<&Listener::Panel>(UIManager::OnGameEvent, on);
        // These 13 channels share a type without arguments, so pointers to them fit one loop. The
        // other nine are written out, giving 22.
        for (auto* c :
             {&UIManager::OnGameLose, &UIManager::OnGameSuccess, &UIManager::OnPlayerSpeed,
              &UIManager::OnBulletPower, &UIManager::OnFireRate, &UIManager::OnUpgradePanelOpen,
              &UIManager::OnUpgradePanelClose, &AgentController::OnPeopleTutorial,
              &BoosterPanel::OnPanelBoosterActive, &BoosterPanel::OnPanelBoosterPassive,
              &BulletPowerBooster::OnBulletPowerBooster, &FireRateBooster::OnFireRateBooster,
              &SpeedBooster::OnCharacterSpeedBooster})
            Use<&Listener::None>(*c, on);
        Use<&Listener::Int>(GamePanel::OnCollectMoney, on);
        Use<&Listener::Int>(GamePanel::OnSetWaveSlider, on);
        Use<&Listener::Focus>(TutorialManager::OnZombieEvent, on);
        Use<&Listener::Item>(PlayerUpgrade::OnCharacterSpeedUpgrade, on);
        Use<&Listener::Item>(PlayerUpgrade::OnCharacterSpeedBoosterUpgrade, on);
        Use<&Listener::Int>(PlayerUpgrade::OnSetBulletParticle, on);
        Use<&Listener::Agent>(AgentController::OnZombieTarget, on);
        Use<&Listener::Text>(BoosterPanel::OnBoosterPanelText, on);
    }
};

// How many of the 22 channels have at least `count` entries.
int ChannelsWith(std::size_t count) {
    std::size_t sizes[] = {
        UIManager::OnGameEvent.SubscriberCount(),
        UIManager::OnGameLose.SubscriberCount(),
        UIManager::OnGameSuccess.SubscriberCount(),
        UIManager::OnPlayerSpeed.SubscriberCount(),
        UIManager::OnBulletPower.SubscriberCount(),
        UIManager::OnFireRate.SubscriberCount(),
        UIManager::OnUpgradePanelOpen.SubscriberCount(),
        UIManager::OnUpgradePanelClose.SubscriberCount(),
        GamePanel::OnCollectMoney.SubscriberCount(),
        GamePanel::OnSetWaveSlider.SubscriberCount(),
        TutorialManager::OnZombieEvent.SubscriberCount(),
        PlayerUpgrade::OnCharacterSpeedUpgrade.SubscriberCount(),
        PlayerUpgrade::OnCharacterSpeedBoosterUpgrade.SubscriberCount(),
        PlayerUpgrade::OnSetBulletParticle.SubscriberCount(),
        AgentController::OnPeopleTutorial.SubscriberCount(),
        AgentController::OnZombieTarget.SubscriberCount(),
        BoosterPanel::OnPanelBoosterActive.SubscriberCount(),
        BoosterPanel::OnPanelBoosterPassive.SubscriberCount(),
        BoosterPanel::OnBoosterPanelText.SubscriberCount(),
        BulletPowerBooster::OnBulletPowerBooster.SubscriberCount(),
        FireRateBooster::OnFireRateBooster.SubscriberCount(),
        SpeedBooster::OnCharacterSpeedBooster.SubscriberCount(),
    };
    int n = 0;
    for (std::size_t size : sizes) n += size >= count ? 1 : 0;
    return n;
}

// Notes what the channels hold when the next scene's first component is created.
class Witness : public engine::Component {
  public:
    // Starts at -1, which no count can give, so a 0 read later proves that OnCreate ran.
    static inline int seenAtCreation = -1;
    void OnCreate() override { seenAtCreation = ChannelsWith(1); }
};

TEST_F(GameCoreTest, ASingleModeLoadLeavesEveryChannelEmptyUntilTheNewSceneActivates) {
    // The witness is added ahead of both listeners, so its count cannot include entries of its own
    // scene.
    auto level = [](engine::Scene& s) {
        s.CreateObject("Witness").AddComponent<Witness>();
        s.CreateObject("A").AddComponent<Listener>();
        s.CreateObject("B").AddComponent<Listener>();
    };
    AddScene("Level", level);
    Start();
    EXPECT_EQ(Witness::seenAtCreation, 0);
    // At least two on 22 channels and at least three on none means exactly two entries per
    // channel, one from each listener.
    EXPECT_EQ(ChannelsWith(2), 22);
    EXPECT_EQ(ChannelsWith(3), 0);

    // Without this reset, the 0 left by the first load would pass the check after the second.
    Witness::seenAtCreation = -1;
    world.LoadScene(0, engine::LoadMode::Single);
    Frames(1);
    EXPECT_EQ(Witness::seenAtCreation, 0);
    EXPECT_EQ(ChannelsWith(2), 22);
    // Had the old listeners stayed subscribed, each channel would hold four entries and this count
    // would be 22.
    EXPECT_EQ(ChannelsWith(3), 0);
}

}  // namespace
}  // namespace coretest
