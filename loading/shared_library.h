// A system library opened by its soname when a program first needs it, rather than linked,
// and its symbols found by name: so that a program pays for the library only on the path that
// calls it (OpenSSL for https, ldns for a set that publishes).
#pragma once

#include <span>
#include <stdexcept>
#include <vector>

namespace tolvane::loading {

// The library cannot be loaded or lacks a symbol: what() names it and the package to install.
class SharedLibraryMissing : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Opens the library of that soname (never a path: the system's library path alone decides
// which file) and returns the address of each name, in the names' order. The library stays
// loaded for the rest of the process, as the libraries it brings may hold exit handlers; on a
// throw nothing stays loaded, so a later call tries again. The symbols are local: they are
// reached through the addresses alone, never by their names.
std::vector<void*> LoadSharedLibrary(const char* soname, std::span<const char* const> names,
                                     const char* package);

}  // namespace tolvane::loading
