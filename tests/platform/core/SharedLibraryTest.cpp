#include "platform/core/SharedLibrary.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace platform {
namespace {

TEST(SharedLibrary, BindsWhatIsThereAndSaysWhatIsNot) {
    SharedLibrary libc("libc.so.6");
    std::size_t (*length)(const char*) = nullptr;
    libc.bind(length, "strlen");
    ASSERT_TRUE(libc.usable()) << libc.error();
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("curb"), 4u);

    // A missing function leaves its pointer null, names itself, and the library is not
    // usable from then on, even when a later one is found.
    int (*missing)() = nullptr;
    libc.bind(missing, "curbside_no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_FALSE(libc.usable());
    EXPECT_NE(libc.error().find("curbside_no_such_function"), std::string::npos) << libc.error();
    libc.bind(length, "strlen");
    EXPECT_FALSE(libc.usable());

    SharedLibrary absent("libcurbside-absent.so.1");
    EXPECT_FALSE(absent.usable());
    EXPECT_NE(absent.error().find("libcurbside-absent.so.1"), std::string::npos) << absent.error();
    length = nullptr;
    absent.bind(length, "strlen");
    EXPECT_EQ(length, nullptr);
}

}  // namespace
}  // namespace platform
