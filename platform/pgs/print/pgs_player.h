// Plays a parsed .pgs script on a printer's device context, as an
// application printing through the DC calls would.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/pgs_script.h"

namespace pel::pgs {

struct PlayOptions {
  std::u16string printer;  // the spooler's printer name
  std::u16string output;   // each document's output path; empty: none
  // Changes the device mode (after the script's paper size) before the DC
  // is made; false with *error stops before anything prints.
  std::function<bool(std::vector<unsigned char>& devmode, std::string* error)> adjust_devmode;
};

// Opens a DC on the printer, plays every command and deletes the DC. On a
// failed call the open document is aborted (no job is left behind) and
// *error says "line N: what failed". *jobs gets the spooler's job id of
// each document that ended.
bool play_script(const Script& script, const PlayOptions& options, std::string* error,
                 std::vector<unsigned>* jobs = nullptr);

}  // namespace pel::pgs
