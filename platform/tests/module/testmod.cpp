// A module for the loader tests: one exported function, and symbols that must
// stay inside (a C function without the mark, and C++ code).
#include "platform/export.h"

#include <string>

extern "C" int pel_testmod_hidden(int x) { return x + 1; }

std::string pel_testmod_describe(int x) { return "answer " + std::to_string(x); }

// A second build with another bias stands for the next version of a module.
#ifndef PEL_TESTMOD_BIAS
#define PEL_TESTMOD_BIAS 0
#endif

PEL_EXPORT int pel_testmod_answer(int x) {
  return static_cast<int>(pel_testmod_describe(x).size()) + pel_testmod_hidden(x) + PEL_TESTMOD_BIAS;
}
