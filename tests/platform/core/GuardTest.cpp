// The exception boundary every hook, handler and ad call runs behind.
#include "platform/core/Guard.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace platform;

TEST(Guard, AnEscapingExceptionIsLoggedWithWhatFailedAndGoesNoFurther) {
    struct Case {
        const char* what;
        void (*fn)();
        const char* line;
    };
    // The second row throws an int, which has no `what()`, so the log line can say only that the
    // exception is unknown.
    const Case cases[] = {
        {"a standard exception", [] { throw std::runtime_error("boom"); }, "step failed: boom"},
        {"anything else", [] { throw 42; }, "step failed with an unknown exception"},
    };
    for (const Case& c : cases) {
        // Cleared per row, so that a match can only come from this call.
        log::clearHistory();
        EXPECT_FALSE(guarded("step", c.fn)) << c.what;
        EXPECT_TRUE(log::contains(c.line)) << c.what;
    }
}

TEST(Guard, TheDescriptionIsMadeOnlyWhenSomethingFailed) {
    int described = 0;
    // Counts its calls: building the text costs a string, which a step that succeeds should not
    // pay for.
    auto describe = [&] {
        ++described;
        return std::string("the handler");
    };
    // True means that the step ran to its end, false that it threw.
    EXPECT_TRUE(guarded(describe, [] {}));
    EXPECT_EQ(described, 0);
    log::clearHistory();
    EXPECT_FALSE(guarded(describe, [] { throw std::logic_error("bad"); }));
    EXPECT_EQ(described, 1);
    EXPECT_TRUE(log::contains("the handler failed: bad"));
}
