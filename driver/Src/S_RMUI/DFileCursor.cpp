#include "DFileCursor.h"

#include <cstring>

namespace dfile_cursor {

bool Take(DFILEREADER* r, void* out, DWORD n) {
  if (!r || !r->loaded || !r->image || r->cursor > r->size || n > r->size - r->cursor) return false;
  if (out && n) std::memcpy(out, r->image + r->cursor, n);
  r->cursor += n;
  return true;
}

bool U16(DFILEREADER* r, WORD* v) {
  BYTE b[2];
  if (!Take(r, b, 2)) return false;
  *v = static_cast<WORD>(b[0] | b[1] << 8);
  return true;
}

bool U32(DFILEREADER* r, DWORD* v) {
  BYTE b[4];
  if (!Take(r, b, 4)) return false;
  *v = b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24;
  return true;
}

}  // namespace dfile_cursor
