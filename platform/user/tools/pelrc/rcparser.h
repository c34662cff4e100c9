// A UTF-8 subset of the Windows resource-script syntax compiled into the
// text of a ".res" file: DIALOG/DIALOGEX, STRINGTABLE, BITMAP, ICON, MENU,
// ACCELERATORS, LANGUAGE, VERSIONINFO, #define, #include of headers with
// #define lines.
#pragma once
#include <functional>
#include <string>

namespace pel::rc {

// Reads a file named by the script, relative to the script's folder; false
// when it cannot. Absolute names and ".." never reach it.
using FileReader = std::function<bool(const std::string& name, std::string& out)>;

// False with "line N: why" in *error. A VERSIONINFO statement goes to
// *versionBlock as its binary VS_VERSIONINFO block (see platform/winver.h),
// not into the ".res" text; without one the block is empty.
bool compile(const std::string& script, const FileReader& read, std::string& res, std::string* error,
             std::string* versionBlock = nullptr);

}  // namespace pel::rc
