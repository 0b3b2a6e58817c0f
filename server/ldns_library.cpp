// Loading ldns by its soname with the system's loader, once per process.
#include "server/ldns_library.h"

#include <string>
#include <vector>

#include "loading/shared_library.h"

namespace tolvane::server {

LdnsLibrary LoadLdnsLibrary(const char* soname) {
#define TOLVANE_LDNS_NAME(name) #name,
  constexpr const char* kNames[] = {TOLVANE_LDNS_FUNCTIONS(TOLVANE_LDNS_NAME) "ldns_rcodes"};
#undef TOLVANE_LDNS_NAME
  std::vector<void*> found;
  try {
    found = loading::LoadSharedLibrary(soname, kNames, TOLVANE_LDNS_PACKAGE);
  } catch (const loading::SharedLibraryMissing& missing) {
    throw LdnsMissing(std::string("Cannot publish in DNS: ") + missing.what());
  }
  LdnsLibrary library;
  std::size_t next = 0;
#define TOLVANE_LDNS_TAKE(name) library.name = reinterpret_cast<decltype(&::name)>(found[next++]);
  TOLVANE_LDNS_FUNCTIONS(TOLVANE_LDNS_TAKE)
#undef TOLVANE_LDNS_TAKE
  library.ldns_rcodes = static_cast<ldns_lookup_table*>(found[next]);
  return library;
}

const LdnsLibrary& Ldns() {
  // A throw leaves the static unset, so the next call loads afresh.
  static const LdnsLibrary library = LoadLdnsLibrary(kLdnsLibraryName);
  return library;
}

}  // namespace tolvane::server
