#include "classlib/module.h"

namespace {
HMODULE g_resources = nullptr;
}  // namespace

HMODULE AfxGetResourceHandle() { return g_resources; }
void AfxSetResourceHandle(HMODULE module) { g_resources = module; }

void AfxThrowResourceException() { throw CResourceException(); }
