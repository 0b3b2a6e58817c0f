// Loading OpenSSL by its soname: a system without it, or with a library that lacks a function
// the TLS session calls, gets an error that names the library and the package to install.
#include <gtest/gtest.h>

#include <string>

#include "http/http_error.h"
#include "http/openssl_library.h"

namespace tolvane::http {
namespace {

struct Missing {
  const char* what;
  const char* soname;  // in place of the system's libssl.so.3
  std::string message;
};

void PrintTo(const Missing& missing, std::ostream* os) { *os << missing.what; }

class MissingLibraryTest : public testing::TestWithParam<Missing> {};

TEST_P(MissingLibraryTest, IsAnErrorNamingThePackage) {
  try {
    LoadOpenSslLibrary(GetParam().soname);
    ADD_FAILURE() << "loaded";
  } catch (const EHttpError& error) {
    EXPECT_EQ(error.Message(), GetParam().message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Libraries, MissingLibraryTest,
    testing::Values(
        Missing{"NotInstalled", "libtolvane-absent.so.3",
                "Cannot start TLS: libtolvane-absent.so.3 cannot be loaded "
                "(libtolvane-absent.so.3: cannot open shared object file: No such file or "
                "directory); install the package " TOLVANE_OPENSSL_PACKAGE " (OpenSSL 3)"},
        // A library that loads but is not OpenSSL's: the first function of the table is absent.
        Missing{"WithoutItsFunctions", "libc.so.6",
                "Cannot start TLS: libc.so.6 has no ASN1_OCTET_STRING_free; install the "
                "package " TOLVANE_OPENSSL_PACKAGE " (OpenSSL 3)"}),
    [](const auto& missing) { return std::string(missing.param.what); });

}  // namespace
}  // namespace tolvane::http
