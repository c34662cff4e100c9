// The tests answer message boxes themselves: the link wraps MessageBoxW (by
// its C++ name) with a function that asks g_answer (the platform box when unset).
#pragma once
#include <functional>

extern int g_prompts;
extern std::function<int()> g_answer;
