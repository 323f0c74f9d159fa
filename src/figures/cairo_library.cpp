/*
 * Opens fontconfig and cairo with dlopen and fills a table of function pointers from them, symbol
 * by symbol, stopping at the first one that is missing. The table the program shares is a static
 * filled once; later callers get its address, or a copy of the stored failure text.
 */
#include "figures/cairo_library.h"

#include <dlfcn.h>

#include <mutex>

namespace figures {

namespace {

void* Open(const char* name, std::string& error) {
  void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    error = std::string("cannot load ") + name + " (report figures need cairo and fontconfig)" +
            (why ? std::string(": ") + why : std::string());
  }
  return handle;
}

template <typename Function>
bool Find(void* handle, const char* library, const char* symbol, Function& to, std::string& error) {
  to = reinterpret_cast<Function>(dlsym(handle, symbol));
  if (!to) error = std::string(library) + " has no function " + symbol;
  return to != nullptr;
}

}  // namespace

bool LoadCairoLibrary(const char* cairo, const char* fontconfig, CairoLibrary& library, std::string& error) {
  void* fc = Open(fontconfig, error);
  if (!fc || !Find(fc, fontconfig, "FcFini", library.fc_fini, error)) return false;
  void* handle = Open(cairo, error);
  if (!handle) return false;
// Each name in the list expands to one lookup that returns from this function on failure, so a
// function added to the list is looked up here without further change.
#define TELVANOR_CAIRO_FIND(name) \
  if (!Find(handle, cairo, "cairo_" #name, library.name, error)) return false;
  TELVANOR_CAIRO_FUNCTIONS(TELVANOR_CAIRO_FIND)
#undef TELVANOR_CAIRO_FIND
  return true;
}

const CairoLibrary* Cairo(std::string& error) {
  static std::once_flag once;
  static CairoLibrary library;
  static std::string failure;
  static bool loaded = false;
  std::call_once(once, [] { loaded = LoadCairoLibrary(kCairoLibraryName, kFontconfigLibraryName, library, failure); });
  if (loaded) return &library;
  error = failure;
  return nullptr;
}

}  // namespace figures
