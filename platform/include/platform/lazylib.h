// A library opened at its first call rather than at the program's start: most
// programs never call the libraries some platform areas stand on (libcrypto,
// cairo's drawing stack), and loading and relocating each costs them a
// millisecond or more at every start.
#pragma once

namespace pel {

// `library`, opened now (the loader keeps one copy and counts), and `name` in
// it, for one binding or many. A missing library or name ends the process
// with the loader's words, as a missing library ended it at its start before.
void* lazy_library(const char* library);
void* lazy_symbol(void* handle, const char* library, const char* name);

// `name` in `library`, which is opened at the first such call.
void* lazy_symbol(const char* library, const char* name);

}  // namespace pel

// A call of `fn` in `library` through the address looked up once for its
// call site; the real declaration's type, so calls are checked as before.
#define PEL_LAZY(library, fn)                                                                       \
  ([]() {                                                                                           \
    static const auto address = reinterpret_cast<decltype(&::fn)>(::pel::lazy_symbol(library, #fn)); \
    return address;                                                                                 \
  }())
