// Loading ldns by its soname: a system without it, or with a library that lacks a function the
// DNS update calls, gets an error that names the library and the package to install.
#include <gtest/gtest.h>

#include <string>

#include "server/ldns_library.h"

namespace tolvane::server {
namespace {

struct Missing {
  const char* what;
  const char* soname;  // in place of the system's libldns.so.3
  std::string message;
};

void PrintTo(const Missing& missing, std::ostream* os) { *os << missing.what; }

class MissingLdnsTest : public testing::TestWithParam<Missing> {};

TEST_P(MissingLdnsTest, IsAnErrorNamingThePackage) {
  try {
    LoadLdnsLibrary(GetParam().soname);
    ADD_FAILURE() << "loaded";
  } catch (const LdnsMissing& error) {
    EXPECT_EQ(std::string(error.what()), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, MissingLdnsTest,
    testing::Values(
        Missing{"NotInstalled", "libtolvane-absent.so.3",
                "Cannot publish in DNS: libtolvane-absent.so.3 cannot be loaded "
                "(libtolvane-absent.so.3: cannot open shared object file: No such file or "
                "directory); install the package " TOLVANE_LDNS_PACKAGE},
        // A library that loads but is not ldns: the first function of the table is absent.
        Missing{"WithoutItsFunctions", "libc.so.6",
                "Cannot publish in DNS: libc.so.6 has no ldns_dname_new_frm_str; install the "
                "package " TOLVANE_LDNS_PACKAGE}),
    [](const auto& missing) { return std::string(missing.param.what); });

TEST(LdnsLibraryTest, TheSystemsLibraryHasEveryFunction) {
  const LdnsLibrary& ldns = Ldns();
  EXPECT_NE(ldns.ldns_update_pkt_tsig_add, nullptr);
  ASSERT_NE(ldns.ldns_rcodes, nullptr);
  EXPECT_STREQ(ldns.ldns_lookup_by_id(ldns.ldns_rcodes, LDNS_RCODE_NOTAUTH)->name, "NOTAUTH");
}

}  // namespace
}  // namespace tolvane::server
