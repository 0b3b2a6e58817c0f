// Opening a system library by its soname with the system's loader.
#include "loading/shared_library.h"

#include <dlfcn.h>

#include <memory>
#include <string>

namespace tolvane::loading {
namespace {

struct CloseLibrary {
  void operator()(void* handle) const { dlclose(handle); }
};

}  // namespace

std::vector<void*> LoadSharedLibrary(const char* soname, std::span<const char* const> names,
                                     const char* package) {
  const std::string installHint = std::string("; install the package ") + package;
  dlerror();
  std::unique_ptr<void, CloseLibrary> handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL));
  if (!handle) {
    const char* why = dlerror();
    throw SharedLibraryMissing(std::string(soname) + " cannot be loaded (" +
                               (why != nullptr ? why : "no reason given") + ")" + installHint);
  }
  // The handle's lookups cover the libraries it depends on as well.
  std::vector<void*> found;
  found.reserve(names.size());
  for (const char* name : names) {
    found.push_back(dlsym(handle.get(), name));
    if (found.back() == nullptr) {
      throw SharedLibraryMissing(std::string(soname) + " has no " + name + installHint);
    }
  }
  handle.release();
  return found;
}

}  // namespace tolvane::loading
