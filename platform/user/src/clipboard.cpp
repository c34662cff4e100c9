// The clipboard, text only. The process keeps its own copy; a presenter that
// shares the desktop clipboard is told of each change and asked on each read,
// so other programs see what we copy and we see what they copy.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/present.h"
#include "platform/winerror.h"
#include "platform/winmem.h"
#include "window.h"

namespace {

// lock guards all the other fields. The two blocks belong to the clipboard, so the program must
// not free them itself.
struct Clipboard {
  std::mutex lock;
  bool open = false;
  std::thread::id openBy;
  std::u16string text;
  bool hasText = false;
  HGLOBAL given = nullptr;   // the block SetClipboardData took over
  HGLOBAL handed = nullptr;  // the block the last GetClipboardData answered
};

// Made on first use and never destroyed, so calls made while the process exits still find a valid
// lock.
Clipboard& board() {
  static auto* c = new Clipboard;
  return *c;
}

// The caller must hold c.lock. A clipboard opened by another thread counts as not open.
bool opened_here(Clipboard& c) {
  if (c.open && c.openBy == std::this_thread::get_id()) return true;
  SetLastError(ERROR_ACCESS_DENIED);
  return false;
}

void free_block(HGLOBAL& block) {
  if (block) GlobalFree(block);
  block = nullptr;
}

// Characters of a UTF-16 block up to its first NUL, never past its end.
bool read_block(HANDLE data, std::u16string& out) {
  size_t bytes = GlobalSize(data);
  auto* p = static_cast<const char16_t*>(GlobalLock(data));
  if (!p) return false;
  // Rounds down, so an odd last byte is ignored: 7 bytes give 3 units.
  size_t n = bytes / sizeof(char16_t);
  out.assign(p, std::find(p, p + n, u'\0'));
  GlobalUnlock(data);
  return true;
}

}  // namespace

extern "C" UINT GetDoubleClickTime() { return 500; }

extern "C" BOOL OpenClipboard(HWND) {
  Clipboard& c = board();
  std::lock_guard<std::mutex> guard(c.lock);
  // The thread that has it open may open it again, but openings are not counted: one
  // CloseClipboard ends them all.
  if (c.open && c.openBy != std::this_thread::get_id()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  c.open = true;
  c.openBy = std::this_thread::get_id();
  return TRUE;
}

extern "C" BOOL CloseClipboard() {
  Clipboard& c = board();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!opened_here(c)) return FALSE;
  c.open = false;
  return TRUE;
}

extern "C" BOOL EmptyClipboard() {
  Clipboard& c = board();
  std::lock_guard<std::mutex> guard(c.lock);
  if (!opened_here(c)) return FALSE;
  c.text.clear();
  c.hasText = false;
  free_block(c.given);
  // Blocks answered by an earlier GetClipboardData become invalid here; CloseClipboard leaves them
  // alone.
  free_block(c.handed);
  return TRUE;
}

extern "C" HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = board();
  // Filled under the lock and passed on after it, because the presenter is called unlocked. The
  // mutex is not recursive, so a presenter calling back into the clipboard would otherwise
  // deadlock.
  std::u16string text;
  {
    std::lock_guard<std::mutex> guard(c.lock);
    if (!opened_here(c)) return nullptr;
    if (format != CF_UNICODETEXT || !data) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    if (!read_block(data, text)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    // Setting the same block again must not free it. Ownership passes only from here on; after the
    // failures above the block is still the caller's.
    if (c.given != data) free_block(c.given);
    c.given = data;
    c.text = text;
    c.hasText = true;
  }
  pel_presenter()->clipboard_set(text);
  return data;
}

extern "C" HANDLE GetClipboardData(UINT format) {
  Clipboard& c = board();
  {
    std::lock_guard<std::mutex> guard(c.lock);
    if (!opened_here(c)) return nullptr;
  }
  if (format != CF_UNICODETEXT) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::u16string shared;
  // False means the presenter has no desktop text to offer, and the process's own copy is answered
  // instead.
  bool fromDesktop = pel_presenter()->clipboard_get(shared);
  std::lock_guard<std::mutex> guard(c.lock);
  if (fromDesktop) {
    c.text = shared;
    // An empty desktop text counts as no text, so an older copy of ours is not answered in its
    // place.
    c.hasText = !shared.empty();
  }
  if (!c.hasText) {
    SetLastError(ERROR_NOT_FOUND);
    return nullptr;
  }
  // Each read replaces the block of the one before, so a caller has to copy the text before it
  // asks again.
  free_block(c.handed);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (c.text.size() + 1) * sizeof(char16_t));
  if (!block) return nullptr;
  auto* p = static_cast<char16_t*>(GlobalLock(block));
  std::memcpy(p, c.text.c_str(), (c.text.size() + 1) * sizeof(char16_t));
  GlobalUnlock(block);
  c.handed = block;
  return block;
}

extern "C" BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_UNICODETEXT) return FALSE;
  std::u16string shared;
  // Works without opening the clipboard. A presenter's answer takes precedence over our own copy,
  // as in GetClipboardData.
  if (pel_presenter()->clipboard_get(shared)) return shared.empty() ? FALSE : TRUE;
  Clipboard& c = board();
  std::lock_guard<std::mutex> guard(c.lock);
  return c.hasText ? TRUE : FALSE;
}
