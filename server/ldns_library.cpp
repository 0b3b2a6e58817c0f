// Loading ldns by its soname with the system's loader, once per process.
#include "server/ldns_library.h"

#include <dlfcn.h>

#include <iterator>
#include <memory>
#include <string>

namespace tolvane::server {
namespace {

struct CloseLibrary {
  void operator()(void* handle) const { dlclose(handle); }
};

std::string InstallHint() { return "; install the package " TOLVANE_LDNS_PACKAGE; }

}  // namespace

LdnsLibrary LoadLdnsLibrary(const char* soname) {
  dlerror();
  // Local: the functions are reached through the table only, never by the symbols' names.
  std::unique_ptr<void, CloseLibrary> handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL));
  if (!handle) {
    const char* why = dlerror();
    throw LdnsMissing(std::string("Cannot publish in DNS: ") + soname + " cannot be loaded (" +
                      (why != nullptr ? why : "no reason given") + ")" + InstallHint());
  }
#define TOLVANE_LDNS_NAME(name) #name,
  constexpr const char* kNames[] = {TOLVANE_LDNS_FUNCTIONS(TOLVANE_LDNS_NAME) "ldns_rcodes"};
#undef TOLVANE_LDNS_NAME
  void* found[std::size(kNames)];
  for (std::size_t i = 0; i < std::size(kNames); ++i) {
    found[i] = dlsym(handle.get(), kNames[i]);
    if (found[i] == nullptr) {
      throw LdnsMissing(std::string("Cannot publish in DNS: ") + soname + " has no " + kNames[i] +
                        InstallHint());
    }
  }
  LdnsLibrary library;
  std::size_t next = 0;
#define TOLVANE_LDNS_TAKE(name) library.name = reinterpret_cast<decltype(&::name)>(found[next++]);
  TOLVANE_LDNS_FUNCTIONS(TOLVANE_LDNS_TAKE)
#undef TOLVANE_LDNS_TAKE
  library.ldns_rcodes = static_cast<ldns_lookup_table*>(found[next]);
  // Kept loaded for the rest of the process, as the libraries it brought may hold exit handlers.
  handle.release();
  return library;
}

const LdnsLibrary& Ldns() {
  // A throw leaves the static unset, so the next call loads afresh.
  static const LdnsLibrary library = LoadLdnsLibrary(kLdnsLibraryName);
  return library;
}

}  // namespace tolvane::server
