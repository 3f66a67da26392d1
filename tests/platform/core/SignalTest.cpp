/*
 * Exercises signals and the connection objects that hold a subscription open. A handler stays
 * subscribed until its connection is disconnected or destroyed, or the signal itself goes, and the
 * tests end subscriptions in each of these ways, including from inside an emit. The last test ties
 * a connection to a component, so that destroying the component ends it.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using namespace platform;

TEST(Signal, HandlersRunInOrderUntilTheirConnectionEnds) {
    Signal<int> signal{"test signal"};
    std::vector<int> seen;
    Connection a = signal.connect([&](const int& v) { seen.push_back(v); });
    {
        Connection b = signal.connect([&](const int& v) { seen.push_back(v * 10); });
        signal.emit(1);
    }
    signal.emit(2);
    a.disconnect();
    signal.emit(3);
    // 1 reaches both handlers and gives 1 and 10, 2 reaches only the first, and 3 comes after both
    // connections have ended.
    EXPECT_EQ(seen, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(signal.size(), 0u);
}

TEST(Signal, AHandlerMayDisconnectAnotherOrOutliveTheSignal) {
    auto signal = std::make_unique<Signal<>>("test signal");
    int second = 0;
    Connection b;
    // Connected first and so run first: it ends b while the emit is under way, and b must be
    // skipped in that same emit.
    Connection a = signal->connect([&] { b.disconnect(); });
    b = signal->connect([&] { ++second; });
    signal->emit();
    EXPECT_EQ(second, 0);
    EXPECT_FALSE(b.connected());
    // Moving keeps the subscription; the signal going first leaves a harmless connection.
    Connection moved = std::move(a);
    EXPECT_TRUE(moved.connected());
    EXPECT_FALSE(a.connected());
    signal.reset();
    EXPECT_FALSE(moved.connected());
    moved.disconnect();
}

TEST(Signal, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    Signal<> signal{"MediationNetwork InterstitialAdClosedEvent"};
    int after = 0;
    Connection a = signal.connect([] { throw std::runtime_error("load failed"); });
    Connection b = signal.connect([&] { ++after; });
    log::clearHistory();
    EXPECT_NO_THROW(signal.emit());
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(
        log::contains("MediationNetwork InterstitialAdClosedEvent: a handler failed: load failed"));
}

TEST(Signal, AComponentsKeptConnectionsEndWhenItIsDestroyedThoughItsMemoryLivesOn) {
    Engine engine{EngineConfig{.headless = true}};
    Signal<> signal{"test signal"};
    int calls = 0;
    auto holder = engine.scene().create("holder");
    // This pointer keeps the component's destructor from running, so the connection has to be
    // ended by the destruction in the scene, not by the freeing of memory.
    std::shared_ptr<Component> kept = holder->add<Component>();  // as a registered instance would
    kept->keep(signal.connect([&] { ++calls; }));
    signal.emit();
    engine.scene().destroy(*holder);
    engine.frame(0.0f);
    signal.emit();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(signal.size(), 0u);
}
