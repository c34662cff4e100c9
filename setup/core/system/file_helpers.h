// Temporary files and file replacement for driver installation.
#pragma once
#include <string>

namespace setupcore {

// A new empty file "$$$XXXX.TMP" in the user's temporary folder (0600,
// made exclusively); empty on failure.
std::u16string MakeTempFileName();
// Deletes a file that exists; true also when there is none.
bool DeleteFileForce(const std::u16string& path);
// Moves the file away and back, so it is a file of its own again; true
// also when there is none.
bool RecreateFile(const std::u16string& folder, const std::u16string& name);

}  // namespace setupcore
