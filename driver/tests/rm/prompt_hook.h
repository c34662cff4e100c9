// The tests answer message boxes themselves: the link wraps MessageBoxW (by
// its C++ name) with a function that asks g_answer (the platform box when unset).
#pragma once
#include <functional>
#include <string>

extern int g_prompts;
extern std::function<int()> g_answer;
// The box type each prompt must have (MB_OKCANCEL unless a test says).
extern unsigned g_promptType;
// The text of the last prompt.
extern std::u16string g_promptText;
