// The level validation shared out to worker processes: the same table as one process
// drives, and a worker that fails costs its own run and no other.
#include "TestWorld.h"

#include "game/content/Content.h"
#include "game/validation/LevelValidator.h"
#include "game/validation/ValidationWorker.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace game::content;
using namespace game::validation;

namespace {

const Content& content() {
    return test::shippedContent();
}

// What a validation leaves behind, in a form two validations can be compared by.
struct Table {
    int exitCode = 0;
    std::vector<std::string> lines;  // the last one without its wall time
};

// Captures the printed table in memory and splits it into lines, so the tests compare exactly what
// a user would read.
Table validate(const ValidationOptions& options) {
    std::ostringstream out;
    Table t;
    t.exitCode = validateLevels(content(), out, options);
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        t.lines.push_back(line);
    // The total ends in " in " and the time taken, which differs between runs. The cut is at the
    // last " in "; if there is none, rfind gives npos and the line stays whole.
    if (!t.lines.empty()) t.lines.back() = t.lines.back().substr(0, t.lines.back().rfind(" in "));
    return t;
}

// Three workers, each started with `command`: the program first, then its arguments.
ValidationOptions sharedOut(std::vector<int> levels, std::vector<std::string> command) {
    return ValidationOptions{.levels = std::move(levels), .workers = 3, .workerCommand = command};
}

// The numbers are compared for equality, not nearness, so the text must carry enough digits to
// restore the same double and float. A line that rounded 76.11666666666667 to 76.1167 would fail
// here.
TEST(RunLines, CarryARunExactly) {
    const ValidationRun runs[] = {
        {.level = 30,
         .vehicle = 8,
         .completed = true,
         .seconds = 76.11666666666667,
         .hurdleWaits = 41,
         .clearance = 0.39499998f},
        {.level = 1, .failed = true, .collisions = 3, .seconds = 150.0},
    };
    for (const ValidationRun& r : runs) {
        SCOPED_TRACE(runLine(r));
        const auto back = parseRunLine(runLine(r));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->level, r.level);
        EXPECT_EQ(back->vehicle, r.vehicle);
        EXPECT_EQ(back->completed, r.completed);
        EXPECT_EQ(back->failed, r.failed);
        EXPECT_EQ(back->collisions, r.collisions);
        EXPECT_EQ(back->seconds, r.seconds);
        EXPECT_EQ(back->hurdleWaits, r.hurdleWaits);
        EXPECT_EQ(back->clearance, r.clearance);
    }
    // A good line has eight fields. These have none, seven or nine, a word or a 2 where a flag of
    // 0 or 1 belongs, and a number with a letter stuck to it.
    for (const char* bad : {"", "1 2 1 0 0 22.5 0", "1 2 1 0 0 22.5 0 0.4 9", "1 2 yes 0 0 1 0 1",
                            "1 2 2 0 0 1 0 1", "1 2 1 0 0 1.5s 0 1"})
        EXPECT_FALSE(parseRunLine(bad)) << bad;
}

TEST(ValidationPool, SharedOutTheTableIsTheOneProcessTable) {
    // A gate and a turntable among them: the runs whose timing is the most delicate.
    const std::vector<int> levels{1, 11, 14};
    const Table alone = validate(ValidationOptions{.levels = levels});
    const Table shared = validate(sharedOut(levels, {FAULTY_WORKER}));
    EXPECT_EQ(alone.exitCode, 0);
    EXPECT_EQ(shared.exitCode, 0);
    // A heading, ten lines for each level and the total. Nine of the ten are runs, which makes the
    // 27 in the total.
    ASSERT_EQ(alone.lines.size(), 1u + 3 * 10 + 1);
    // Workers may finish in any order, so equality here also means that the rows are put back in
    // the order of the runs.
    EXPECT_EQ(shared.lines, alone.lines);
    EXPECT_EQ(shared.lines.back(), "validate-levels: 27 runs passed, 0 failed,");
}

TEST(ValidationPool, AWorkerThatFailsCostsItsOwnRunAndNoOther) {
    struct Case {
        const char* fault;
        const char* why;
    };
    const Case cases[] = {
        {"crash", "(its worker killed by signal 9"},
        {"hang", "(its worker took longer than 3 s over it and was stopped)"},
        {"garble", "(its worker answered \"nonsense\")"},
    };
    const Table alone = validate(ValidationOptions{.levels = {1, 2}});
    // Level 2's Ridgeback: its row is the second level's fifth.
    const std::size_t row = 1 + 10 + 4;
    ASSERT_EQ(alone.lines.size(), 1u + 2 * 10 + 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        // The arguments after the fault name the run it strikes: level 2, vehicle index 4.
        ValidationOptions options = sharedOut({1, 2}, {FAULTY_WORKER, c.fault, "2", "4"});
        // The limit holds for the healthy runs too, so it must be longer than they need; the text
        // expected for "hang" quotes it.
        options.runTimeout = std::chrono::seconds(3);
        const Table shared = validate(options);
        EXPECT_EQ(shared.exitCode, 1);
        ASSERT_EQ(shared.lines.size(), alone.lines.size());
        // The total is left out because it has to differ: 17 passed and 1 failed instead of 18
        // passed.
        for (std::size_t i = 0; i + 1 < alone.lines.size(); ++i) {
            if (i == row) continue;
            EXPECT_EQ(shared.lines[i], alone.lines[i]);
        }
        // rfind from position 0 finds the text only at the very start of the row.
        EXPECT_EQ(shared.lines[row].rfind("2      Ridgeback            no ", 0), 0u)
            << shared.lines[row];
        EXPECT_NE(shared.lines[row].find("<- FAILED " + std::string(c.why)), std::string::npos)
            << shared.lines[row];
        EXPECT_EQ(shared.lines.back(), "validate-levels: 17 runs passed, 1 failed,");
    }
}

TEST(ValidationPool, AWorkerThatCannotStartFailsEveryRun) {
    const Table t = validate(sharedOut({3}, {"/nonexistent/curbside-worker"}));
    EXPECT_EQ(t.exitCode, 1);
    ASSERT_EQ(t.lines.size(), 1u + 10 + 1);
    // The search text stops at the colon, so the reason printed after it is not pinned down.
    EXPECT_NE(t.lines[1].find("<- FAILED (cannot start the worker /nonexistent/curbside-worker: "),
              std::string::npos)
        << t.lines[1];
    EXPECT_EQ(t.lines.back(), "validate-levels: 0 runs passed, 9 failed,");
}

}  // namespace
