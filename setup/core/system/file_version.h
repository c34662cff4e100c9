// The FileVersion text of a file's version resource.
#pragma once
#include <string>

namespace setupcore {

// The "FileVersion" of the first language and code page the file's
// resource lists under "\VarFileInfo\Translation"; empty when the file has
// no resource, no translation or no such text.
std::u16string FileVersionText(const std::u16string& path);

}  // namespace setupcore
