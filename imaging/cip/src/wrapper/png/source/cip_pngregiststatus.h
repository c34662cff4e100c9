// Turns a libpng error message into a library report.
#pragma once
#include "framework/base/cip_root.h"

namespace cip {

// Reports text with the code the message stands for; "Not a PNG file" is
// another format's data and reports nothing.
void cip_png_regist_status(CIP_Manager* manager, const char* message, const char* text);

}  // namespace cip
