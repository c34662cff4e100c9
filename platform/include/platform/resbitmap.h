// The BITMAP and ICON resources of a module's resource file: a packed DIB
// (header, colours, rows) made into a bitmap, as LoadBitmapW and LoadIconW
// read them.
#pragma once
#include <string_view>

#include "platform/wingdi.h"

namespace pel {

// A new bitmap of the packed DIB; null when it is malformed, of a kind not
// kept in resources or claims more rows than its data holds.
HBITMAP bitmap_from_packed_dib(std::string_view data);

}  // namespace pel
