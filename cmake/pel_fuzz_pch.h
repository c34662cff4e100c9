// The standard headers most library files of the fuzz build include,
// precompiled once a library (cmake/PelFuzz.cmake). None that declares
// std::quoted or other names a file's own helpers could lose to by
// argument-dependent lookup (<filesystem> brings <iomanip>).
#pragma once
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
