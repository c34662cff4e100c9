// Marks a function that a loadable module exports by name. Modules are built
// with hidden visibility, so anything without this mark stays inside.
#pragma once

#define PEL_EXPORT extern "C" __attribute__((visibility("default")))
