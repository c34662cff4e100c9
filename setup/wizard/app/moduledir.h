// Where the wizard's program lies: its files sit beside it.
#pragma once
#include <string>

// The full path of the program; empty when it cannot be read.
std::u16string GetModulePath();
// The program's folder with a trailing '/'; empty when it cannot be read.
std::u16string GetModuleDirectory();
