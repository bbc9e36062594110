/*
 * Has each callback append a line to one shared journal, then compares that journal with the
 * expected lines after a raise. The fixture's listeners and lambdas write to the same journal, so
 * a result shows both which entries ran and in what order. The tests go from plain order through
 * removal and edits made during a raise to subscribers whose object has been destroyed.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

namespace bistro::testing {
namespace {

// Each listener writes its name and the argument into a shared journal.
struct Listener {
    std::string name;
    std::vector<std::string>* journal;
    void OnHit(int v) { journal->push_back(name + ".hit" + std::to_string(v)); }
    void OnMiss(int v) { journal->push_back(name + ".miss" + std::to_string(v)); }
    void OnPeek(int v) const { journal->push_back(name + ".peek" + std::to_string(v)); }
};

class EventTest : public ::testing::Test {
protected:
    // Declared before the listeners and the event, so it is destroyed after them; both listeners
    // keep its address.
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Listener b{"b", &journal};
    Event<int> event;

    std::vector<std::string> Raise(int v) {
        // Without this, the lines of an earlier raise would show up in the next result.
        journal.clear();
        event.Invoke(v);
        return journal;
    }
    using Lines = std::vector<std::string>;
};

TEST_F(EventTest, RaisesEntriesInTheOrderAdded) {
    EXPECT_TRUE(Raise(1).empty());
    event.Add(&b, &Listener::OnHit);
    event.Add([this](int v) { journal.push_back("fn" + std::to_string(v)); });
    event.Add(&a, &Listener::OnPeek);
    event.Add(&a, &Listener::OnHit);
    EXPECT_EQ(event.Count(), 4u);
    EXPECT_EQ(Raise(7), (Lines{"b.hit7", "fn7", "a.peek7", "a.hit7"}));
}

TEST_F(EventTest, RemoveTakesOutOneEntryMatchingObjectAndMethod) {
    event.Add(&a, &Listener::OnHit);
    event.Add(&b, &Listener::OnHit);
    event.Add(&a, &Listener::OnMiss);
    event.Add(&a, &Listener::OnHit);
    event.Add(&a, &Listener::OnPeek);

    // Neither the object alone nor the method alone is the identity.
    EXPECT_FALSE(event.Remove(&b, &Listener::OnMiss));
    EXPECT_FALSE(event.Remove(&b, &Listener::OnPeek));
    EXPECT_EQ(event.Count(), 5u);

    // With two equal entries the earlier one goes. The list a.hit, b.hit, a.miss, a.hit, a.peek
    // loses its head, so the raise below starts with b.hit and a.hit keeps its later place.
    EXPECT_TRUE(event.Remove(&a, &Listener::OnHit));
    EXPECT_EQ(Raise(1), (Lines{"b.hit1", "a.miss1", "a.hit1", "a.peek1"}));
    EXPECT_TRUE(event.Contains(&a, &Listener::OnHit));
    EXPECT_TRUE(event.Remove(&a, &Listener::OnHit));
    EXPECT_FALSE(event.Contains(&a, &Listener::OnHit));
    EXPECT_FALSE(event.Remove(&a, &Listener::OnHit));
    EXPECT_TRUE(event.Remove(&a, &Listener::OnPeek));
    EXPECT_EQ(Raise(2), (Lines{"b.hit2", "a.miss2"}));
}

TEST_F(EventTest, SubscriptionRemovesExactlyItsFunction) {
    // Both functions push the same text, so nothing but the subscription can tell them apart.
    auto push = [this](std::string s) { return [this, s](int) { journal.push_back(s); }; };
    const Subscription first = event.Add(push("x"));
    const Subscription second = event.Add(push("x"));
    EXPECT_TRUE(first && second && first != second);
    EXPECT_TRUE(event.Remove(second));
    EXPECT_FALSE(event.Remove(second));
    // A default subscription matches no entry, even while the first function is still in the list.
    EXPECT_FALSE(event.Remove(Subscription{}));
    EXPECT_EQ(Raise(0), (Lines{"x"}));
    EXPECT_TRUE(event.Remove(first));
    EXPECT_EQ(event.Count(), 0u);
}

TEST_F(EventTest, CallbacksChangingTheListDuringARaise) {
    // a.hit removes b.hit (not yet run) and a.miss (already run), and adds a function that waits for the next
    // raise.
    Subscription self;
    event.Add(&a, &Listener::OnMiss);
    // The lambda reads self by reference when it runs, because Add returns the value after the
    // lambda has been built.
    self = event.Add([&](int) {
        journal.push_back("edit");
        event.Remove(&b, &Listener::OnHit);
        event.Remove(&a, &Listener::OnMiss);
        event.Remove(self);
        event.Add([&](int v) { journal.push_back("late" + std::to_string(v)); });
    });
    event.Add(&b, &Listener::OnHit);
    event.Add(&a, &Listener::OnHit);

    EXPECT_EQ(Raise(1), (Lines{"a.miss1", "edit", "a.hit1"}));
    // Four entries, less the three removed, plus the one added, leave a.hit and the late function.
    EXPECT_EQ(event.Count(), 2u);
    EXPECT_EQ(Raise(2), (Lines{"a.hit2", "late2"}));
}

TEST_F(EventTest, ClearDuringARaiseStopsTheRest) {
    // The clear also drops a.hit, which is still waiting in this raise. b.hit is added after the
    // clear, yet it too waits for the next raise.
    event.Add([&](int) {
        journal.push_back("clear");
        event.Clear();
        event.Add(&b, &Listener::OnHit);
    });
    event.Add(&a, &Listener::OnHit);
    EXPECT_EQ(Raise(1), (Lines{"clear"}));
    EXPECT_EQ(Raise(2), (Lines{"b.hit2"}));
    event.Clear();
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_TRUE(Raise(3).empty());
}

TEST_F(EventTest, NestedRaiseSeesEntriesAddedByTheOuterOne) {
    int depth = 0;
    event.Add([&](int v) {
        journal.push_back("outer" + std::to_string(v));
        // The counter limits the nesting to one level: the inner call finds depth at 1 and raises
        // nothing more. The outer raise then goes on to b.hit1 but has no a.hit1, because a.hit
        // joined after that raise began.
        if (depth++ == 0) {
            event.Add(&a, &Listener::OnHit);
            event.Invoke(v + 10);
        }
    });
    event.Add(&b, &Listener::OnHit);
    // The nested raise is a raise of its own: it runs a.hit, added before it began.
    EXPECT_EQ(Raise(1), (Lines{"outer1", "outer11", "b.hit11", "a.hit11", "b.hit1"}));
}

// A subscriber that is an engine object can be destroyed while still in the list.
struct ObjectListener : Object {
    std::vector<std::string>* journal = nullptr;
    void OnHit(int v) { journal->push_back("obj.hit" + std::to_string(v)); }
    void Destroy() { MarkDestroyed(); }
};

TEST_F(EventTest, DestroyedObjectSubscribersAreSkipped) {
    ObjectListener obj;
    obj.journal = &journal;
    event.Add(&obj, &ObjectListener::OnHit);
    event.Add(&a, &Listener::OnHit);
    EXPECT_EQ(Raise(1), (Lines{"obj.hit1", "a.hit1"}));
    obj.Destroy();
    // The count leaves out the destroyed subscriber at once, with no raise needed in between.
    EXPECT_EQ(event.Count(), 1u);
    EXPECT_EQ(Raise(2), (Lines{"a.hit2"}));
}

TEST_F(EventTest, ANewObjectAtADestroyedSubscribersAddressIsNotThatSubscriber) {
    // The same storage for both, so the second object surely lives where the first one did.
    alignas(ObjectListener) unsigned char storage[sizeof(ObjectListener)];
    auto* first = new (storage) ObjectListener;
    first->journal = &journal;
    event.Add(first, &ObjectListener::OnHit);
    // Ends the object by hand, because it was built in a local array that delete must not touch.
    first->~ObjectListener();
    auto* second = new (storage) ObjectListener;
    second->journal = &journal;

    // The address and the method both equal those of the entry added above, so a comparison by
    // address alone would return true here.
    EXPECT_FALSE(event.Contains(second, &ObjectListener::OnHit));
    EXPECT_FALSE(event.Remove(second, &ObjectListener::OnHit));
    EXPECT_EQ(event.Count(), 0u);
    EXPECT_TRUE(Raise(1).empty());

    event.Add(second, &ObjectListener::OnHit);
    EXPECT_EQ(Raise(2), (Lines{"obj.hit2"}));
    EXPECT_TRUE(event.Remove(second, &ObjectListener::OnHit));
    EXPECT_EQ(event.Count(), 0u);
    second->~ObjectListener();
}

TEST(Event, CarriesSeveralArgumentsIncludingReferences) {
    Event<const std::string&, int&> event;
    event.Add([](const std::string& s, int& total) { total += static_cast<int>(s.size()); });
    event.Add([](const std::string&, int& total) { total *= 2; });
    int total = 1;
    event.Invoke("abc", total);
    // The functions share one int and run in the order added: (1 + 3) * 2 = 8. The other order
    // would give 1 * 2 + 3 = 5.
    EXPECT_EQ(total, 8);

    Event<> empty;
    int calls = 0;
    empty.Add([&] { ++calls; });
    empty.Invoke();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace bistro::testing
