// A trace of the engine services that modules call, for tests that check
// what a driver asked of the engine. Off unless switched on.
#pragma once
#include <string>
#include <vector>

namespace pel::gdi {

void trace_enable(bool on);
bool trace_enabled();
void trace_clear();
// One line per call: the service's name, then its main arguments.
std::vector<std::string> trace_lines();
void trace_note(const std::string& line);

}  // namespace pel::gdi
