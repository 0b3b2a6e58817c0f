// Opening a system library by its soname: the addresses come back in the names' order, and a
// library that is absent, or lacks a name, is an error naming it and the package to install.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loading/shared_library.h"

namespace tolvane::loading {
namespace {

TEST(SharedLibraryTest, FindsEachNameInItsPlace) {
  constexpr const char* kNames[] = {"getpid", "getppid", "getpid"};
  const std::vector<void*> found = LoadSharedLibrary("libc.so.6", kNames, "libc6");
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0], dlsym(RTLD_DEFAULT, "getpid"));
  EXPECT_EQ(found[1], dlsym(RTLD_DEFAULT, "getppid"));
  EXPECT_EQ(found[2], found[0]);
}

struct Missing {
  const char* what;
  const char* soname;
  const char* name;
  std::string message;
};

void PrintTo(const Missing& missing, std::ostream* os) { *os << missing.what; }

class MissingSharedLibraryTest : public testing::TestWithParam<Missing> {};

TEST_P(MissingSharedLibraryTest, NamesThePackage) {
  const char* names[] = {"getpid", GetParam().name};
  try {
    LoadSharedLibrary(GetParam().soname, names, "libexample1");
    ADD_FAILURE() << "loaded";
  } catch (const SharedLibraryMissing& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, MissingSharedLibraryTest,
    testing::Values(
        Missing{"NotInstalled", "libtolvane-absent.so.1", "getpid",
                "libtolvane-absent.so.1 cannot be loaded (libtolvane-absent.so.1: cannot open "
                "shared object file: No such file or directory); install the package "
                "libexample1"},
        // The first names are found; the one that is absent is named.
        Missing{"WithoutAName", "libc.so.6", "tolvane_absent_function",
                "libc.so.6 has no tolvane_absent_function; install the package libexample1"}),
    [](const auto& missing) { return std::string(missing.param.what); });

}  // namespace
}  // namespace tolvane::loading
