// Loading OpenSSL by its soname with the system's loader, once per process.
#include "http/openssl_library.h"

#include <dlfcn.h>

#include <iterator>
#include <memory>

#include "http/http_error.h"

namespace tolvane::http {
namespace {

struct CloseLibrary {
  void operator()(void* handle) const { dlclose(handle); }
};

std::string InstallHint() { return "; install the package " TOLVANE_OPENSSL_PACKAGE; }

}  // namespace

OpenSslLibrary LoadOpenSslLibrary(const char* soname) {
  dlerror();
  // Local: the functions are reached through the table only, never by the symbols' names.
  std::unique_ptr<void, CloseLibrary> handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL));
  if (!handle) {
    const char* why = dlerror();
    throw EHttpError(std::string("Cannot start TLS: ") + soname + " cannot be loaded (" +
                     (why != nullptr ? why : "no reason given") + ")" + InstallHint());
  }
  // The handle's lookups cover the libraries it depends on: libcrypto's functions too.
#define TOLVANE_OPENSSL_NAME(name) #name,
  constexpr const char* kNames[] = {TOLVANE_OPENSSL_FUNCTIONS(TOLVANE_OPENSSL_NAME)};
#undef TOLVANE_OPENSSL_NAME
  void* found[std::size(kNames)];
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    found[i] = dlsym(handle.get(), kNames[i]);
    if (found[i] == nullptr) {
      throw EHttpError(std::string("Cannot start TLS: ") + soname + " has no function " +
                       kNames[i] + InstallHint() + " (OpenSSL 3)");
    }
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
  // Kept loaded for the rest of the process: a thread's OpenSSL state is freed at the
  // thread's end by a handler that lies in it.
  handle.release();
  return library;
}

const OpenSslLibrary& OpenSsl() {
  // A throw leaves the static unset, so the next call loads afresh.
  static const OpenSslLibrary library = LoadOpenSslLibrary(kOpenSslLibraryName);
  return library;
}

}  // namespace tolvane::http
