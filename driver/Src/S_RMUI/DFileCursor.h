// Little-endian reads at a data-file reader's cursor. Every read is checked
// against the loaded image: one that would pass its end fails and leaves the
// cursor where it was.
#pragma once
#include "DFile.h"

namespace dfile_cursor {

// n bytes into out (out may be null to skip them).
bool Take(DFILEREADER* r, void* out, DWORD n);
inline bool Skip(DFILEREADER* r, DWORD n) { return Take(r, nullptr, n); }
inline bool U8(DFILEREADER* r, BYTE* v) { return Take(r, v, 1); }
bool U16(DFILEREADER* r, WORD* v);
bool U32(DFILEREADER* r, DWORD* v);
// Bytes left after the cursor; 0 when it stands past the end.
inline DWORD Remaining(const DFILEREADER* r) { return r->cursor <= r->size ? r->size - r->cursor : 0; }

}  // namespace dfile_cursor
