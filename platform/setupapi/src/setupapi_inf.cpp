// The SetupAPI INF calls over InfFile.
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "kernel_internal.h"
#include "platform/setupapi.h"
#include "platform/winerror.h"
#include "platform/winfile.h"

using pel::setup::InfFile;
using pel::setup::InfLine;
using pel::setup::InfSection;

namespace {

// Guards the set of open files. It is held for a lookup, an insert or a close, not while a file is
// loaded or its lines are read.
std::mutex g_mutex;
std::unordered_set<InfFile*>& open_files() {
  static auto* set = new std::unordered_set<InfFile*>();
  return *set;
}

BOOL fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

// A handle is looked up, never trusted.
InfFile* lookup(void* h) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* f = static_cast<InfFile*>(h);
  if (!f || !open_files().count(f)) return nullptr;
  return f;
}

// Resolves a context to its line, or null. The context is the caller's memory, so the handle and
// both indexes are checked again on each call. The pointer belongs to the InfFile and lasts no
// longer than it.
const InfLine* line_of(const INFCONTEXT* c) {
  if (!c) return nullptr;
  InfFile* f = lookup(c->Inf);
  if (!f || c->Section >= f->sections().size()) return nullptr;
  const InfSection& s = f->sections()[c->Section];
  return c->Line < s.lines.size() ? &s.lines[c->Line] : nullptr;
}

// Copies text with its NUL (or several texts, each with one, and a final
// NUL); a null buffer only asks for the size.
BOOL answer(const std::u16string& text, WCHAR* buffer, DWORD size, DWORD* required) {
  // Keeps the cast below from wrapping: the size with its NUL has to fit a DWORD.
  if (text.size() + 1 > 0xFFFFFFFFu) return fail(ERROR_NOT_ENOUGH_MEMORY);
  const DWORD need = static_cast<DWORD>(text.size() + 1);
  // Set before the buffer is looked at, so a caller whose buffer is too small still learns the
  // size to come back with. The size counts characters, not bytes, and includes the NUL.
  if (required) *required = need;
  if (!buffer) return TRUE;
  if (size < need) return fail(ERROR_INSUFFICIENT_BUFFER);
  std::memcpy(buffer, text.data(), text.size() * sizeof(WCHAR));
  buffer[text.size()] = 0;
  return TRUE;
}

std::u16string_view view(LPCWSTR s) { return pel::kernel::wide_view(s); }

}  // namespace

// Loads the file and returns the InfFile's address as the handle. It enters the set only after the
// load and the class check have passed, so no lookup finds a half-loaded file. Failure is
// INVALID_HANDLE_VALUE, not null.
HINF SetupOpenInfFileW(LPCWSTR FileName, LPCWSTR InfClass, DWORD InfStyle, UINT* ErrorLine) {
  if (ErrorLine) *ErrorLine = 0;
  std::string path;
  if (!pel::kernel::native_path(FileName, path)) return INVALID_HANDLE_VALUE;
  if (InfStyle & ~(INF_STYLE_OLDNT | INF_STYLE_WIN4)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto* f = new InfFile();
  unsigned line = 0;
  DWORD rc = f->load(path, &line, nullptr);
  // A null or empty class skips the check; otherwise it is compared with the Class value of the
  // Version section.
  if (rc == ERROR_SUCCESS && InfClass && *InfClass &&
      !pel::setup::same_text(f->value(u"Version", u"Class"), view(InfClass)))
    rc = ERROR_CLASS_MISMATCH;
  if (rc != ERROR_SUCCESS) {
    delete f;
    if (ErrorLine) *ErrorLine = line;
    SetLastError(rc);
    return INVALID_HANDLE_VALUE;
  }
  std::lock_guard<std::mutex> lock(g_mutex);
  open_files().insert(f);
  return f;
}

void SetupCloseInfFile(HINF InfHandle) {
  std::lock_guard<std::mutex> lock(g_mutex);
  auto* f = static_cast<InfFile*>(InfHandle);
  // erase reports whether the handle was in the set, so an unknown or already closed one is not
  // deleted.
  if (f && open_files().erase(f)) delete f;
}

namespace {

// Shared by the three find calls. The caller has checked the section index; a start at or past the
// last line just finds nothing. A null Key takes the next line whatever it is, while a given Key
// passes over lines that have none.
BOOL find_from(InfFile* f, UINT section, UINT start, LPCWSTR Key, INFCONTEXT* out) {
  const InfSection& s = f->sections()[section];
  for (UINT i = start; i < s.lines.size(); ++i) {
    const InfLine& l = s.lines[i];
    if (Key && !(l.has_key && pel::setup::same_text(l.key, view(Key)))) continue;
    *out = INFCONTEXT{f, f, section, i};
    SetLastError(ERROR_SUCCESS);
    return TRUE;
  }
  return fail(ERROR_LINE_NOT_FOUND);
}

}  // namespace

// The first section of that name decides: if the key isn't in it the answer is
// ERROR_LINE_NOT_FOUND, and a later section with the same name is not tried.
BOOL SetupFindFirstLineW(HINF InfHandle, LPCWSTR Section, LPCWSTR Key, INFCONTEXT* Context) {
  InfFile* f = lookup(InfHandle);
  if (!f) return fail(ERROR_INVALID_HANDLE);
  if (!Section || !Context) return fail(ERROR_INVALID_PARAMETER);
  for (UINT i = 0; i < f->sections().size(); ++i)
    if (pel::setup::same_text(f->sections()[i].name, view(Section))) return find_from(f, i, 0, Key, Context);
  return fail(ERROR_SECTION_NOT_FOUND);
}

// ContextIn and ContextOut may be the same object, since the position is read out before the
// result is stored. That is how a caller steps through a section with one context.
BOOL SetupFindNextLine(const INFCONTEXT* ContextIn, INFCONTEXT* ContextOut) {
  InfFile* f = ContextIn ? lookup(ContextIn->Inf) : nullptr;
  if (!f || !ContextOut || ContextIn->Section >= f->sections().size()) return fail(ERROR_INVALID_PARAMETER);
  return find_from(f, ContextIn->Section, ContextIn->Line + 1, nullptr, ContextOut);
}

BOOL SetupFindNextMatchLineW(const INFCONTEXT* ContextIn, LPCWSTR Key, INFCONTEXT* ContextOut) {
  InfFile* f = ContextIn ? lookup(ContextIn->Inf) : nullptr;
  if (!f || !ContextOut || ContextIn->Section >= f->sections().size()) return fail(ERROR_INVALID_PARAMETER);
  return find_from(f, ContextIn->Section, ContextIn->Line + 1, Key, ContextOut);
}

// Zero is a valid count for an empty section, so failure is -1.
LONG SetupGetLineCountW(HINF InfHandle, LPCWSTR Section) {
  InfFile* f = lookup(InfHandle);
  if (!f || !Section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const InfSection* s = f->section(view(Section));
  if (!s) {
    SetLastError(ERROR_SECTION_NOT_FOUND);
    return -1;
  }
  return static_cast<LONG>(s->lines.size());
}

BOOL SetupGetLineTextW(const INFCONTEXT* Context, HINF InfHandle, LPCWSTR Section, LPCWSTR Key,
                       WCHAR* ReturnBuffer, DWORD ReturnBufferSize, DWORD* RequiredSize) {
  INFCONTEXT found{};
  // Without a context the line is found by section and key, and a failed search leaves its own
  // error code for the caller. With one, the other three arguments are not used.
  if (!Context) {
    if (!SetupFindFirstLineW(InfHandle, Section, Key, &found)) return FALSE;
    Context = &found;
  }
  const InfLine* l = line_of(Context);
  if (!l) return fail(ERROR_INVALID_PARAMETER);
  std::u16string text;
  // The text is rebuilt from the parsed fields and leaves the key out. Fields a, b and an empty
  // third give "a,b,", for a required size of 5.
  for (size_t i = 0; i < l->fields.size(); ++i) {
    if (i) text += u',';
    text += l->fields[i];
  }
  return answer(text, ReturnBuffer, ReturnBufferSize, RequiredSize);
}

DWORD SetupGetFieldCount(const INFCONTEXT* Context) {
  const InfLine* l = line_of(Context);
  if (!l) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A line with a key but nothing after its '=' has no field.
  if (l->fields.size() == 1 && l->fields[0].empty() && l->has_key) return 0;
  return static_cast<DWORD>(l->fields.size());
}

BOOL SetupGetStringFieldW(const INFCONTEXT* Context, DWORD FieldIndex, WCHAR* ReturnBuffer,
                          DWORD ReturnBufferSize, DWORD* RequiredSize) {
  const InfLine* l = line_of(Context);
  if (!l) return fail(ERROR_INVALID_PARAMETER);
  // Index 0 is the key, and a line without one gives an empty string, not an error. Real fields
  // start at 1, hence the -1 below.
  if (FieldIndex == 0) return answer(l->has_key ? l->key : std::u16string(), ReturnBuffer, ReturnBufferSize,
                                     RequiredSize);
  if (FieldIndex > SetupGetFieldCount(Context)) return fail(ERROR_INVALID_PARAMETER);
  return answer(l->fields[FieldIndex - 1], ReturnBuffer, ReturnBufferSize, RequiredSize);
}

// Takes a decimal or 0x number with an optional sign; the whole field must be digits, so blanks or
// trailing text give ERROR_INVALID_DATA. IntegerValue is written only on success.
BOOL SetupGetIntField(const INFCONTEXT* Context, DWORD FieldIndex, INT* IntegerValue) {
  const InfLine* l = line_of(Context);
  if (!l || !IntegerValue) return fail(ERROR_INVALID_PARAMETER);
  std::u16string text;
  if (FieldIndex == 0) text = l->key;
  else if (FieldIndex <= SetupGetFieldCount(Context)) text = l->fields[FieldIndex - 1];
  else return fail(ERROR_INVALID_PARAMETER);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  unsigned base = 10;
  if (i + 1 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) base = 16, i += 2;
  // Catches an empty field, a lone sign and a bare "0x", none of which has a digit left to read.
  if (i >= text.size()) return fail(ERROR_INVALID_DATA);
  uint64_t v = 0;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    unsigned d;
    if (c >= u'0' && c <= u'9') d = c - u'0';
    else if (base == 16 && c >= u'a' && c <= u'f') d = c - u'a' + 10;
    else if (base == 16 && c >= u'A' && c <= u'F') d = c - u'A' + 10;
    else return fail(ERROR_INVALID_DATA);
    v = v * base + d;
    // Checked after every digit, so v is at most 32 bits wide before the next multiply and the
    // 64-bit value can't wrap. Values above 0x7FFFFFFF pass and come out negative: 4294967295
    // gives -1, and -0x10 gives 0xFFFFFFF0, or -16.
    if (v > 0xFFFFFFFFull) return fail(ERROR_INVALID_DATA);
  }
  *IntegerValue = static_cast<INT>(negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v));
  return TRUE;
}

BOOL SetupGetMultiSzFieldW(const INFCONTEXT* Context, DWORD FieldIndex, WCHAR* ReturnBuffer,
                           DWORD ReturnBufferSize, DWORD* RequiredSize) {
  const InfLine* l = line_of(Context);
  if (!l || FieldIndex == 0) return fail(ERROR_INVALID_PARAMETER);
  std::u16string text;
  // Collects from the given field to the line's end. An index past the last field is no error and
  // gives an empty list, with a required size of 1.
  for (size_t i = FieldIndex - 1; i < l->fields.size(); ++i) {
    // An empty string would mark the end of the list, so empty fields are left out. Fields a,
    // empty and bc become a NUL bc NUL, and answer adds the final NUL, 6 characters in all.
    if (l->fields[i].empty()) continue;
    text += l->fields[i];
    text.push_back(0);
  }
  return answer(text, ReturnBuffer, ReturnBufferSize, RequiredSize);
}
