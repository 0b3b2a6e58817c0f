// Loading OpenSSL by its soname with the system's loader, once per process.
#include "http/openssl_library.h"

#include <string>
#include <vector>

#include "http/http_error.h"
#include "loading/shared_library.h"

namespace tolvane::http {

OpenSslLibrary LoadOpenSslLibrary(const char* soname) {
#define TOLVANE_OPENSSL_NAME(name) #name,
  constexpr const char* kNames[] = {TOLVANE_OPENSSL_FUNCTIONS(TOLVANE_OPENSSL_NAME)};
#undef TOLVANE_OPENSSL_NAME
  std::vector<void*> found;
  try {
    // Kept loaded for the rest of the process: a thread's OpenSSL state is freed at the
    // thread's end by a handler that lies in it. The lookups cover libcrypto, which it brings.
    found = loading::LoadSharedLibrary(soname, kNames, TOLVANE_OPENSSL_PACKAGE " (OpenSSL 3)");
  } catch (const loading::SharedLibraryMissing& missing) {
    throw EHttpError(std::string("Cannot start TLS: ") + missing.what());
  }
  OpenSslLibrary library;
  std::size_t next = 0;
#define TOLVANE_OPENSSL_TAKE(name) \
  library.name = reinterpret_cast<decltype(&::name)>(found[next++]);
  TOLVANE_OPENSSL_FUNCTIONS(TOLVANE_OPENSSL_TAKE)
#undef TOLVANE_OPENSSL_TAKE
  // Freeing every table of OpenSSL's at exit cost more than verifying the server's chain,
  // for memory that the process's end returns anyway. The system's openssl.cnf is read as
  // it would be without the option.
  if (library.OPENSSL_init_ssl(OPENSSL_INIT_NO_ATEXIT, nullptr) != 1) {
    throw EHttpError(std::string("Cannot start TLS: ") + soname + " cannot start OpenSSL");
  }
  return library;
}

const OpenSslLibrary& OpenSsl() {
  // A throw leaves the static unset, so the next call loads afresh.
  static const OpenSslLibrary library = LoadOpenSslLibrary(kOpenSslLibraryName);
  return library;
}

}  // namespace tolvane::http
