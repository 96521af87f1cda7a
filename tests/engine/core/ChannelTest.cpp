#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Channel.h"

namespace {

struct Listener;
std::vector<std::string>* g_calls = nullptr;

struct Events {
    static inline engine::Channel<int> OnValue;
};

struct Listener {
    std::string name;
    Listener* addDuringRaise = nullptr;
    Listener* removeDuringRaise = nullptr;
    void Handle(int v) {
        g_calls->push_back(name + ":" + std::to_string(v));
        if (addDuringRaise) Events::OnValue.Subscribe<&Listener::Handle>(addDuringRaise);
        if (removeDuringRaise) Events::OnValue.Unsubscribe<&Listener::Handle>(removeDuringRaise);
    }
    void Other(int v) { g_calls->push_back(name + "/other:" + std::to_string(v)); }
};

class ChannelTest : public testing::Test {
  protected:
    void SetUp() override { g_calls = &calls; }
    std::vector<std::string> calls;
};

TEST_F(ChannelTest, RaiseWithoutSubscribersDoesNothing) {
    EXPECT_FALSE(Events::OnValue.HasSubscribers());
    Events::OnValue.Raise(1);
    EXPECT_TRUE(calls.empty());
}

TEST_F(ChannelTest, DoubleSubscriptionGivesTwoEntriesAndUnsubscribeRemovesTheLastEqual) {
    Listener a{"a"}, b{"b"};
    Events::OnValue.Subscribe<&Listener::Handle>(&a);
    Events::OnValue.Subscribe<&Listener::Handle>(&b);
    Events::OnValue.Subscribe<&Listener::Handle>(&a);
    Events::OnValue.Subscribe<&Listener::Other>(&a);
    Events::OnValue.Raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:1", "b:1", "a:1", "a/other:1"}));

    calls.clear();
    Events::OnValue.Unsubscribe<&Listener::Handle>(&a);
    Events::OnValue.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2", "a/other:2"}));

    calls.clear();
    Listener stranger{"x"};
    Events::OnValue.Unsubscribe<&Listener::Handle>(&stranger);
    Events::OnValue.Raise(3);
    EXPECT_EQ(calls.size(), 3u);
}

TEST_F(ChannelTest, ChangesDuringARaiseTakeEffectFromTheNextRaise) {
    Listener late{"late"}, victim{"victim"};
    Listener first{"first", &late, &victim};
    Events::OnValue.Subscribe<&Listener::Handle>(&first);
    Events::OnValue.Subscribe<&Listener::Handle>(&victim);
    Events::OnValue.Raise(1);
    // The removed entry is still called in this raise; the added one is not.
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1", "victim:1"}));

    calls.clear();
    first.addDuringRaise = nullptr;
    first.removeDuringRaise = nullptr;
    Events::OnValue.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "late:2"}));
}

}  // namespace
