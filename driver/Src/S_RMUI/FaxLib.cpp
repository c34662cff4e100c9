#include "FaxLib.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "TzPD.h"
#include "platform/codepage.h"
#include "platform/winmodule.h"
#include "psmem.h"

namespace {

constexpr WORD kEnd = 11;
constexpr DWORD kCountAt = 16;
constexpr DWORD kSubjectAt = 18, kSubjectBytes = 82;
constexpr DWORD kBodyAt = 100;
// Entry fields.
constexpr DWORD kNoNumberAt = 0, kNumberAt = 2, kSelectorAt = 260, kName1At = 262, kName2At = 344;
constexpr DWORD kNumberBytes = 258, kName1Bytes = 82, kName2Bytes = FAXBLOCK_ENTRY_BYTES - kName2At;

#define ROW(kind, id, size, x, y, bytes, lines, pitch) {kind, id, 1, 0, 0, size, x, y, bytes, lines, pitch}
#define RIGHT(kind, id, size, x, y, bytes, lines, pitch) {kind, id, 1, 1, 0, size, x, y, bytes, lines, pitch}
constexpr COVERLAYOUTROW kEndRow = {kEnd, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};

const COVERLAYOUTROW kTitle[2][3] = {
    {RIGHT(1, 1774, 100, 1750, 518, 0, 1, 0), RIGHT(0, 0, 100, 1397, 518, 0, 1, 0), kEndRow},
    {RIGHT(1, 1775, 100, 1750, 518, 0, 1, 0), RIGHT(0, 0, 100, 1715, 518, 0, 1, 0), kEndRow}};
const COVERLAYOUTROW kDestination[2][8] = {
    {ROW(1, 1776, 110, 350, 680, 0, 1, 0), ROW(2, 0, 145, 680, 669, 40, 1, 0), ROW(3, 0, 120, 1708, 676, 0, 1, 0),
     ROW(4, 0, 90, 680, 762, 40, 2, 40), RIGHT(5, 0, 90, 1750, 762, 0, 1, 0), ROW(7, 1778, 90, 350, 870, 0, 1, 0),
     ROW(8, 0, 120, 680, 864, 100, 1, 0), kEndRow},
    {ROW(1, 1777, 110, 350, 680, 0, 1, 0), ROW(2, 0, 145, 680, 669, 40, 1, 0), ROW(4, 0, 90, 680, 762, 40, 2, 40),
     ROW(7, 1779, 90, 350, 870, 0, 1, 0), ROW(8, 0, 120, 680, 864, 100, 1, 0), kEndRow, kEndRow, kEndRow}};
const COVERLAYOUTROW kSender[2][8] = {
    {ROW(1, 1780, 110, 350, 1021, 0, 1, 0), ROW(2, 0, 145, 680, 1010, 40, 1, 0), ROW(4, 0, 90, 680, 1101, 40, 5, 40),
     ROW(1, 1782, 90, 350, 1335, 0, 1, 0), ROW(6, 0, 140, 680, 1323, 30, 1, 0), ROW(1, 1784, 90, 350, 1418, 0, 1, 0),
     ROW(8, 0, 140, 680, 1406, 30, 1, 0), kEndRow},
    {ROW(1, 1781, 110, 350, 1021, 0, 1, 0), ROW(2, 0, 145, 680, 1010, 40, 1, 0), ROW(4, 0, 90, 680, 1101, 40, 5, 40),
     ROW(1, 1783, 90, 350, 1335, 0, 1, 0), ROW(6, 0, 140, 680, 1323, 30, 1, 0), ROW(1, 1785, 90, 350, 1418, 0, 1, 0),
     ROW(8, 0, 140, 680, 1406, 30, 1, 0), kEndRow}};
const COVERLAYOUTROW kComment[2][5] = {
    {ROW(1, 1786, 100, 350, 1650, 0, 1, 0), ROW(9, 0, 130, 680, 1640, 40, 1, 0), ROW(1, 1788, 90, 350, 1744, 0, 1, 0),
     ROW(10, 0, 110, 680, 1744, 40, 16, 49), kEndRow},
    {ROW(1, 1787, 100, 350, 1650, 0, 1, 0), ROW(9, 0, 130, 680, 1640, 40, 1, 0), ROW(1, 1789, 90, 350, 1744, 0, 1, 0),
     ROW(10, 0, 110, 680, 1744, 40, 16, 49), kEndRow}};
#undef ROW
#undef RIGHT

enum Section { kTitleSection, kDestinationSection, kSenderSection, kCommentSection };

UINT Oem() { return GetOEMCP(); }

// A stored UTF-16 text of a fixed field, terminated within it or cut.
std::u16string Field(const BYTE* base, DWORD offset, DWORD bytes) {
  std::u16string s;
  for (DWORD i = 0; i + 1 < bytes; i += 2) {
    WCHAR c;
    std::memcpy(&c, base + offset + i, sizeof c);
    if (!c) break;
    s.push_back(c);
  }
  return s;
}

WORD Word(const BYTE* base, DWORD offset) {
  WORD v;
  std::memcpy(&v, base + offset, sizeof v);
  return v;
}

std::u16string Terminated(const WCHAR* text, size_t room) {
  std::u16string s;
  for (size_t i = 0; text && i < room && text[i]; ++i) s.push_back(text[i]);
  return s;
}

template <size_t N>
std::u16string Terminated(const WCHAR (&text)[N]) {
  return Terminated(text, N);
}

std::u16string Resource(WORD id) {
  WCHAR buffer[51] = {};
  const int n = LoadStringW(TzPD_GetResourceModule(), id, buffer, 51);
  return n > 0 ? std::u16string(buffer, static_cast<size_t>(n)) : std::u16string();
}

int OemBytes(const std::u16string& text) {
  int bytes = 0;
  char* oem = FaxLib_WideToOem(text.c_str(), &bytes);
  FaxLib_Free(oem);
  return oem ? bytes : static_cast<int>(text.size());
}

// The text a row shows, empty when it shows nothing.
std::u16string RowText(Section section, const COVERLAYOUTROW& row, const BYTE* record, const CoverSheetSettings& s,
                       const CoverDialPrefixes* prefixes) {
  if (row.kind == 1) return Resource(row.stringId);
  switch (section) {
    case kTitleSection:
      return row.kind == 0 ? Terminated(s.title) : std::u16string();
    case kDestinationSection: {
      const bool details = s.detailsOff != 1;
      switch (row.kind) {
        case 2: return details ? Field(record, kName1At, kName1Bytes) : Terminated(s.destination);
        case 3:
          if (!details) return {};
          return s.phrase1 == 1 ? Resource(1770) : s.phrase1 == 2 ? Resource(1771) : std::u16string();
        case 4: return details ? Field(record, kName2At, kName2Bytes) : std::u16string();
        case 5:
          if (!details) return {};
          return s.phrase2 == 1 ? Resource(1772) : s.phrase2 == 2 ? Resource(1773) : std::u16string();
        case 7:
        case 8: {
          if (!details || Word(record, kNoNumberAt) == 1) return {};
          if (row.kind == 7) return Resource(row.stringId);
          std::u16string number = Field(record, kNumberAt, kNumberBytes);
          if (s.dialPrefix == 1 && prefixes) {
            const WORD selector = Word(record, kSelectorAt);
            const WCHAR* prefix = selector == 2 ? prefixes->prefix2 : selector == 1 ? prefixes->prefix1 : nullptr;
            number = Terminated(prefix, 128) + number;
          }
          return number;
        }
        default: return {};
      }
    }
    case kSenderSection:
      switch (row.kind) {
        case 2: return Terminated(s.senderName);
        case 4: return Terminated(s.senderAddress);
        case 6: return Terminated(s.senderNumber1);
        case 8: return Terminated(s.senderNumber2);
        default: return {};
      }
    case kCommentSection:
      if (row.kind == 9) return Field(record, FAXDEST_SUBJECT, kSubjectBytes);
      if (row.kind == 10) return Field(record, FAXDEST_BODY, FAXDEST_BYTES - FAXDEST_BODY);
      return {};
  }
  return {};
}

}  // namespace

void FaxLib_Free(void* block) {
  if (block) psmem_memfree(block, __FILE__, __LINE__);
}

void FaxLib_CopyHeader(const BYTE* block, BYTE* record) {
  std::memcpy(record + FAXDEST_SUBJECT, block + kSubjectAt, kSubjectBytes);
  std::memcpy(record + FAXDEST_BODY, block + kBodyAt, FAXBLOCK_HEADER_BYTES - kBodyAt);
}

void FaxLib_CopyEntry(const BYTE* block, WORD index, BYTE* record) {
  std::memcpy(record, block + FAXBLOCK_HEADER_BYTES + FAXBLOCK_ENTRY_BYTES * index, FAXBLOCK_ENTRY_BYTES);
}

int FaxLib_ComposeDestination(const BYTE* block, DWORD blockSize, WORD index, BYTE* record) {
  if (!block || !record || blockSize < FAXBLOCK_HEADER_BYTES) return 0;
  if (index >= Word(block, kCountAt)) return 0;
  const uint64_t end = FAXBLOCK_HEADER_BYTES + uint64_t{FAXBLOCK_ENTRY_BYTES} * (index + 1u);
  if (end > blockSize) return 0;
  FaxLib_CopyEntry(block, index, record);
  FaxLib_CopyHeader(block, record);
  return 1;
}

WCHAR* FaxLib_OemToWide(const char* text, int bytes) {
  if (!text || bytes < 0) return nullptr;
  const int n = bytes ? MultiByteToWideChar(Oem(), 0, text, bytes, nullptr, 0) : 0;
  if (bytes && n <= 0) return nullptr;
  auto* out = static_cast<WCHAR*>(psmem_memalloc((static_cast<size_t>(n) + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (!out) return nullptr;
  if (n) MultiByteToWideChar(Oem(), 0, text, bytes, out, n);
  out[n] = 0;
  return out;
}

char* FaxLib_WideToOem(const WCHAR* text, int* bytes) {
  if (!text) return nullptr;
  const int chars = static_cast<int>(std::char_traits<char16_t>::length(text));
  const int n = chars ? WideCharToMultiByte(Oem(), 0, text, chars, nullptr, 0, nullptr, nullptr) : 0;
  if (chars && n <= 0) return nullptr;
  auto* out = static_cast<char*>(psmem_memalloc(static_cast<size_t>(n) + 1, __FILE__, __LINE__));
  if (!out) return nullptr;
  if (n) WideCharToMultiByte(Oem(), 0, text, chars, out, n, nullptr, nullptr);
  out[n] = 0;
  if (bytes) *bytes = n;
  return out;
}

int FaxLib_AddLine(const char* oem, int bytes, COVERTEXTENTRY* line) {
  if (!oem || !line || bytes < 0) return 0;
  if (bytes > 127) bytes = 127;
  WCHAR* wide = FaxLib_OemToWide(oem, bytes);
  if (!wide) return 0;
  std::memset(line->text, 0, sizeof line->text);
  const size_t n = std::min<size_t>(std::char_traits<char16_t>::length(wide), 128);
  std::memcpy(line->text, wide, n * sizeof(WCHAR));
  FaxLib_Free(wide);
  return 1;
}

int FaxLib_WrapText(const WCHAR* text, int width, int maxLines, COVERTEXTENTRY* lines, int* count) {
  if (!text || !lines || !count || width <= 0 || maxLines <= 0) return 0;
  *count = 0;
  int bytes = 0;
  char* oem = FaxLib_WideToOem(text, &bytes);
  if (!oem) return 0;
  const UINT cp = Oem();
  std::string line;
  auto flush = [&]() {
    if (*count < maxLines && FaxLib_AddLine(line.data(), static_cast<int>(line.size()), &lines[*count])) ++*count;
    line.clear();
  };
  for (int i = 0; i < bytes && *count < maxLines;) {
    if (oem[i] == '\r' && i + 1 < bytes && oem[i + 1] == '\n') {
      flush();
      i += 2;
      continue;
    }
    const int size = IsDBCSLeadByteEx(cp, static_cast<BYTE>(oem[i])) && i + 1 < bytes ? 2 : 1;
    if (static_cast<int>(line.size()) + size > width) {
      flush();
      if (*count >= maxLines) break;
    }
    line.append(oem + i, static_cast<size_t>(size));
    i += size;
  }
  if (!line.empty() && *count < maxLines) flush();
  FaxLib_Free(oem);
  return 1;
}

int FaxLib_PlaceText(const COVERLAYOUTROW* row, const WCHAR* text, COVERTEXTENTRY* entries, int* count) {
  if (!row || !text || !entries || !count || !text[0]) return 0;
  COVERTEXTENTRY lines[16] = {};
  int n = 0;
  if (row->maxLines <= 1) {
    const size_t length = std::min<size_t>(std::char_traits<char16_t>::length(text), 128);
    std::memcpy(lines[0].text, text, length * sizeof(WCHAR));
    n = 1;
  } else if (!FaxLib_WrapText(text, row->bytesPerLine, std::min<int>(row->maxLines, 16), lines, &n)) {
    return 0;
  }
  const double points = row->size / 10.0 * 25.4 / 72.0;
  for (int j = 0; j < n && *count < COVER_MAX_ENTRIES; ++j) {
    COVERTEXTENTRY& e = entries[*count];
    std::memcpy(e.text, lines[j].text, sizeof e.text);
    const int bytes = OemBytes(std::u16string(lines[j].text));
    const int s = j * row->pitch;
    e.x = static_cast<SHORT>(row->rightAligned ? static_cast<int>(row->x - points * (bytes * 0.5) * 10) : row->x);
    e.y = static_cast<SHORT>(row->baselineMode == 2 ? static_cast<int>(row->y + s - points * 860 / 1000 * 10)
                                                    : row->y + s);
    e.size = static_cast<SHORT>(row->size);
    if (row->kind == 8) {
      const int whole = OemBytes(std::u16string(text));
      if (whole > 51) e.size = static_cast<SHORT>(107.0 / whole * 2 / 0.35277777777777775 * 10);
    }
    e.font = static_cast<SHORT>(row->font);
    ++*count;
  }
  return 1;
}

int FaxLib_BuildCoverEntries(const BYTE* record, const CoverSheetSettings* settings,
                             const CoverDialPrefixes* prefixes, COVERTEXTENTRY** entries, int* count) {
  if (!record || !settings || !entries || !count) return 0;
  *entries = static_cast<COVERTEXTENTRY*>(
      psmem_memalloc(sizeof(COVERTEXTENTRY) * COVER_MAX_ENTRIES, __FILE__, __LINE__));
  if (!*entries) return 0;
  std::memset(*entries, 0, sizeof(COVERTEXTENTRY) * COVER_MAX_ENTRIES);
  *count = 0;
  const int v = settings->layoutVariant ? 1 : 0;
  const struct {
    Section section;
    const COVERLAYOUTROW* rows;
  } sections[] = {{kTitleSection, kTitle[v]},
                  {kDestinationSection, kDestination[v]},
                  {kSenderSection, kSender[v]},
                  {kCommentSection, kComment[v]}};
  for (const auto& sec : sections) {
    for (const COVERLAYOUTROW* row = sec.rows; row->kind != kEnd; ++row) {
      const std::u16string text = RowText(sec.section, *row, record, *settings, prefixes);
      if (!text.empty()) FaxLib_PlaceText(row, text.c_str(), *entries, count);
    }
  }
  return 1;
}
