/*
 * Tests the channel that passes a value to its subscribers: the order of calls, removal by method
 * or by place, and changes made while a raise is running. Listeners write their name and the value
 * they got into one list, and the tests compare that list with the expected calls. The list is
 * reached through a global pointer, which the fixture sets before each test, so a listener may be
 * raised only while a fixture lives.
 */
#include <gtest/gtest.h>

#include <random>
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
    // Records the call first and then changes the subscriptions, so the log shows that this
    // listener was reached before the list was altered under the running raise.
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
    // The entries are a, b, a and a's other method. Removing the later a leaves a, b, other;
    // removing the earlier one would leave b, a, other, which the next check would reject. The
    // other method is a different entry and stays.
    Events::OnValue.Unsubscribe<&Listener::Handle>(&a);
    Events::OnValue.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a:2", "b:2", "a/other:2"}));

    calls.clear();
    Listener stranger{"x"};
    // This listener never subscribed, so no entry matches and all three remain.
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
    // Without clearing these, the second raise would subscribe the late listener again.
    first.addDuringRaise = nullptr;
    first.removeDuringRaise = nullptr;
    Events::OnValue.Raise(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first:2", "late:2"}));
}

// Subscribers that leave by their places, in three orders (oldest first, as a crowd unloads;
// newest first; at random), some by method instead and some while a raise runs: each raise
// calls exactly those still subscribed, in the order they came, through every closing-up of the
// list.
TEST_F(ChannelTest, SubscribersLeavingByTheirPlacesKeepTheOthersInOrder) {
    enum class Order { OldestFirst, NewestFirst, Random };
    for (Order order : {Order::OldestFirst, Order::NewestFirst, Order::Random}) {
        constexpr int kCount = 300;
        // Both vectors get their full size here and never grow, so the addresses handed to the
        // channel stay good for the whole round.
        std::vector<Listener> listeners(kCount);
        std::vector<engine::ChannelPlace> places(kCount);
        for (int i = 0; i < kCount; ++i) {
            listeners[i].name = std::to_string(i);
            // One listener in seven keeps no place and has to leave by method, so both kinds of
            // entry are mixed in the same list.
            if (i % 7 == 3) {
                Events::OnValue.Subscribe<&Listener::Handle>(&listeners[i]);
            } else {
                Events::OnValue.Subscribe<&Listener::Handle>(&listeners[i], places[i]);
            }
        }
        std::vector<int> leaving(kCount);
        for (int i = 0; i < kCount; ++i)
            leaving[i] = order == Order::NewestFirst ? kCount - 1 - i : i;
        // The fixed seed repeats the same shuffle on each run, so a failing step can be found
        // again.
        if (order == Order::Random) std::shuffle(leaving.begin(), leaving.end(), std::mt19937(5));
        std::vector<bool> subscribed(kCount, true);
        for (int step = 0; step < kCount; ++step) {
            const int who = leaving[step];
            if (step % 50 == 49) {
                // Leaves from inside a raise: still called in it, gone from the next.
                Listener caller{"caller"};
                caller.removeDuringRaise = &listeners[who];
                Events::OnValue.Subscribe<&Listener::Handle>(&caller);
                calls.clear();
                Events::OnValue.Raise(0);
                // The caller lives only in this block and must be out of the channel before it
                // ends. It also must not appear in the exact comparison below.
                Events::OnValue.Unsubscribe<&Listener::Handle>(&caller);
                ASSERT_NE(std::find(calls.begin(), calls.end(), listeners[who].name + ":0"),
                          calls.end());
                // The entry has already gone by method, so handing in its place now must remove
                // nothing more; a neighbour taken by mistake would show in the comparison below.
                if (who % 7 != 3) Events::OnValue.Unsubscribe(places[who]);
            } else if (who % 7 == 3) {
                Events::OnValue.Unsubscribe<&Listener::Handle>(&listeners[who]);
            } else {
                Events::OnValue.Unsubscribe(places[who]);
            }
            subscribed[who] = false;
            // Rebuilt from the flags in index order, which is the order of subscription. Raising
            // the step number as the value makes each round's calls distinct.
            std::vector<std::string> expected;
            for (int i = 0; i < kCount; ++i)
                if (subscribed[i])
                    expected.push_back(std::to_string(i) + ":" + std::to_string(step));
            calls.clear();
            Events::OnValue.Raise(step);
            ASSERT_EQ(calls, expected) << "order " << static_cast<int>(order) << ", step " << step;
            ASSERT_EQ(Events::OnValue.SubscriberCount(), expected.size());
        }
        // A place that left, or was never used, removes nothing.
        Listener last{"last"};
        engine::ChannelPlace unused;
        Events::OnValue.Subscribe<&Listener::Handle>(&last);
        // Everyone from this round has left, so the new listener is the sole entry and the one a
        // stale or unused place could wrongly remove.
        Events::OnValue.Unsubscribe(places[0]);
        Events::OnValue.Unsubscribe(unused);
        EXPECT_EQ(Events::OnValue.SubscriberCount(), 1u);
        Events::OnValue.Unsubscribe<&Listener::Handle>(&last);
    }
}

}  // namespace
