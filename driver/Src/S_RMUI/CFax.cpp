/*
 * Builds the byte records of a fax cover sheet and of the job and destination headers, and reads
 * the form file. Records are collected in a string, numbers high byte first, and copied out once
 * complete. The build functions take no buffer size, so the caller has to size the buffer with the
 * matching size function and the same input. An opened form file is read either with
 * CFAX_ReadChunk, which closes it by itself, or with CFax_ReadFile followed by CFax_CloseFile.
 */
#include "CFax.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "CdddFInf.h"
#include "DAccess.h"
#include "DFileRecords.h"
#include "TzPD.h"
#include "cCom.h"
#include "platform/codepage.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "psmem.h"

namespace {

constexpr WORD kNoFont = 0xFFFF;

void U8(std::string* out, BYTE v) { out->push_back(static_cast<char>(v)); }
// High byte first: 0x1234 goes out as 12 34. U32 and F32 rest on this order.
void U16(std::string* out, WORD v) {
  U8(out, static_cast<BYTE>(v >> 8));
  U8(out, static_cast<BYTE>(v));
}
void U32(std::string* out, DWORD v) {
  U16(out, static_cast<WORD>(v >> 16));
  U16(out, static_cast<WORD>(v));
}
void F32(std::string* out, float f) {
  DWORD bits;
  std::memcpy(&bits, &f, sizeof bits);
  U32(out, bits);
}

// With a length of -1 the count includes the terminator, which is taken off again. A text that
// cannot be converted, or does not fit the buffer, counts as 0.
int AnsiBytes(const WCHAR* text) {
  char buffer[600];
  const int n = WideCharToMultiByte(GetACP(), 0, text, -1, buffer, sizeof buffer, nullptr, nullptr);
  return n > 0 ? n - 1 : 0;
}

INT DmShort(PDEV* p, size_t offset) {
  SHORT v;
  std::memcpy(&v, reinterpret_cast<const BYTE*>(Pdev_GetSettings(p)) + offset, sizeof v);
  return v;
}

// One entry made ready: its font record, ANSI text, advances and place.
struct Prepared {
  WORD fontId = 0;
  std::string text;
  std::vector<float> advances;
  float x = 0, y = 0;
};

// Takes the font id from table 27, finds the font record with that id and measures the ANSI text
// with it. Any failure returns false, and CFAX_BuildTextRecords then gives up the whole sheet.
bool Prepare(PDEV* p, const COVERTEXTENTRY& e, int xRes, int yRes, Prepared* out) {
  CDDDFINFO* file = CdddFInf_OpenForPrinter(Pdev_GetPrinter(p));
  if (!file) return false;
  const WORD element = e.font == 2 ? 1 : 0;
  BYTE id[2] = {};
  bool ok = DAccess_ReadTableElement(file->main, 27, 2, element, id) == DF_OK;
  // The table stores the id low byte first, unlike the records written here.
  const WORD fontId = static_cast<WORD>(id[0] | id[1] << 8);
  // The parser state points into the record data: keep a copy of it.
  std::vector<BYTE> data;
  alignas(8) BYTE state[DEVFONT_STATE_BYTES];
  if (ok) {
    ok = false;
    // Positions start at 1, and the first one that cannot be loaded ends the search. The record is
    // freed in each pass, so its data must be copied out before that.
    for (WORD position = 1;; ++position) {
      void* record = nullptr;
      if (DAccess_LoadRecordByIndex(1, file->main, file->sub, 11, position, &record) != DF_OK || !record) break;
      const auto* font = static_cast<const DREC_FONT*>(record);
      const bool match = font->head.id == fontId;
      if (match) {
        const BYTE* bytes = DAccess_GetFontData(record);
        if (bytes && font->dataSize) data.assign(bytes, bytes + font->dataSize);
        ok = !data.empty() && DevFont_ParseRecord(data.data(), state, static_cast<DWORD>(data.size())) == 0;
      }
      DFree_Font(record);
      if (match) break;
    }
  }
  CdddFInf_Close(file);
  if (!ok) return false;
  char ansi[259] = {};
  if (WideCharToMultiByte(GetACP(), 0, e.text, -1, ansi, 259, nullptr, nullptr) == 0) return false;
  out->fontId = fontId;
  out->text = ansi;
  const UINT cp = GetACP();
  for (size_t i = 0; i < out->text.size();) {
    WORD code = static_cast<BYTE>(out->text[i]);
    size_t step = 1;
    if (IsDBCSLeadByteEx(cp, static_cast<BYTE>(out->text[i])) && i + 1 < out->text.size()) {
      // A double-byte character has its lead byte in the low half, so 0x81 0x40 becomes 0x4081. It
      // takes two text bytes but gets one advance.
      code = static_cast<WORD>(code | static_cast<BYTE>(out->text[i + 1]) << 8);
      step = 2;
    }
    const WORD width = DevFont_CodeWidth(state, code);
    if (width == 0xFFFF) return false;
    // Widths are thousandths of the em and sizes tenths of a point. Width 500 at size 120 and 600
    // dpi gives 500 * 120 / 1000 = 60, times 600 / 72 = 500, and a tenth of that is 50 dots.
    out->advances.push_back(static_cast<float>(width) * e.size / 1000.0f * xRes / 72.0f / 10.0f);
    i += step;
  }
  // Positions are in tenths of a millimetre, 254 to the inch: 508 at 600 dpi is dot 1200.
  out->x = static_cast<float>(e.x) * xRes / 254.0f;
  out->y = static_cast<float>(e.y) * yRes / 254.0f;
  return true;
}

}  // namespace

// Writes 19 bytes. CFAX_GetTextRecordsSize counts CFAX_HEADER_BYTES for them, so a change here
// must be made there too.
size_t CFAX_PutHeader(std::string* out) {
  const size_t start = out->size();
  out->append("AR");
  out->append("AK");
  U8(out, 2);
  out->append("AL");
  U8(out, 1);
  U32(out, 13);
  out->append("AM");
  for (BYTE b : {2, 4, 0, 0, 0}) U8(out, b);
  return out->size() - start;
}

// Bit 1 is set in the id that goes out: 5 is written as 7.
size_t CFAX_PutFontRecord(std::string* out, WORD fontRecordId) {
  out->append("DA");
  U16(out, static_cast<WORD>(fontRecordId | 0x2));
  return CFAX_FONT_BYTES;
}

// The size is in tenths of a point, 720 to the inch, so size 120 at 600 dpi gives 100 and -100.
// The y scale is negative, which flips the vertical axis.
void CFAX_GetScaleMatrix(int xResolution, int yResolution, int size, float* sx, float* sy) {
  *sx = static_cast<float>(xResolution) * size / 720.0f;
  *sy = -(static_cast<float>(yResolution) * size / 720.0f);
}

size_t CFAX_PutScaleRecord(std::string* out, float sx, float sy) {
  out->append("Db");
  for (float f : {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}) F32(out, f);
  return CFAX_SCALE_BYTES;
}

size_t CFAX_PutTextRecord(std::string* out, float x, float y, const float* advances, WORD count, const char* text,
                          WORD length) {
  const size_t start = out->size();
  out->append("Dd");
  F32(out, x);
  F32(out, y);
  U8(out, 2);
  U16(out, count);
  for (WORD i = 0; i < count; ++i) F32(out, advances[i]);
  U16(out, length);
  out->append(text, length);
  return out->size() - start;
}

size_t CFAX_PutFormCallRecord(std::string* out, const char* name, WORD length) {
  const size_t start = out->size();
  out->append("Eg");
  U16(out, length);
  out->append(name, length);
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) F32(out, f);
  U8(out, 0);
  return out->size() - start;
}

// Counts a font or scale record only where the value differs from the previous entry. This must
// follow the same rule as CFAX_BuildTextRecords, or the buffer comes out too small. Returns -1
// when the entries cannot be built.
int CFAX_GetTextRecordsSize(const BYTE* record, const CoverSheetSettings* settings,
                            const CoverDialPrefixes* prefixes) {
  COVERTEXTENTRY* entries = nullptr;
  int count = 0;
  if (!FaxLib_BuildCoverEntries(record, settings, prefixes, &entries, &count)) return -1;
  int size = CFAX_HEADER_BYTES;
  int font = kNoFont, pointSize = 0;
  for (int i = 0; i < count; ++i) {
    if (entries[i].font != font) size += CFAX_FONT_BYTES, font = entries[i].font;
    if (entries[i].size != pointSize) size += CFAX_SCALE_BYTES, pointSize = entries[i].size;
    // A text record has 15 fixed bytes, plus one text byte and a 4-byte advance per single-byte
    // character. A double-byte character needs 6 of the 10 bytes counted for it, so the result is
    // an upper bound.
    size += 15 + 5 * AnsiBytes(entries[i].text);
  }
  FaxLib_Free(entries);
  return size;
}

// Returns the bytes really written, which can be fewer than CFAX_GetTextRecordsSize announced.
// Nothing is copied until every entry has been prepared, so a failure leaves out untouched.
int CFAX_BuildTextRecords(const BYTE* record, const CoverSheetSettings* settings, const CoverDialPrefixes* prefixes,
                          PDEV* pdev, void*, BYTE* out) {
  if (!pdev || !out) return -1;
  COVERTEXTENTRY* entries = nullptr;
  int count = 0;
  if (!FaxLib_BuildCoverEntries(record, settings, prefixes, &entries, &count)) return -1;
  const int xRes = DmShort(pdev, 90), yRes = DmShort(pdev, 96);
  std::string bytes;
  CFAX_PutHeader(&bytes);
  int font = kNoFont, pointSize = 0;
  bool ok = true;
  for (int i = 0; i < count && ok; ++i) {
    Prepared p;
    ok = Prepare(pdev, entries[i], xRes, yRes, &p);
    if (!ok) break;
    if (entries[i].font != font) CFAX_PutFontRecord(&bytes, p.fontId), font = entries[i].font;
    if (entries[i].size != pointSize) {
      float sx, sy;
      CFAX_GetScaleMatrix(xRes, yRes, entries[i].size, &sx, &sy);
      CFAX_PutScaleRecord(&bytes, sx, sy);
      pointSize = entries[i].size;
    }
    CFAX_PutTextRecord(&bytes, p.x, p.y, p.advances.data(), static_cast<WORD>(p.advances.size()), p.text.data(),
                       static_cast<WORD>(p.text.size()));
  }
  FaxLib_Free(entries);
  if (!ok) return -1;
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

// Cuts the stored path after its last slash or backslash and then from its last dot:
// "forms\cover.v2.tif" gives "cover.v2". The loop also ends at the end of the field, so the text
// need not be terminated. Null when nothing is left, as for ".tif"; otherwise the caller frees the
// result.
WCHAR* CFAX_GetFormBaseName(PDEV* pdev) {
  const BYTE* slot = reinterpret_cast<const BYTE*>(Pdev_GetSettings(pdev)) + 2324;  // item 378, 258 bytes
  std::u16string path;
  for (size_t i = 0; i + 1 < 258; i += 2) {
    WCHAR c;
    std::memcpy(&c, slot + i, sizeof c);
    if (!c) break;
    path.push_back(c);
  }
  const size_t cut = path.find_last_of(u"/\\");
  if (cut != std::u16string::npos) path.erase(0, cut + 1);
  const size_t dot = path.rfind(u'.');
  if (dot != std::u16string::npos) path.erase(dot);
  if (path.empty()) return nullptr;
  auto* out = static_cast<WCHAR*>(psmem_memalloc((path.size() + 1) * sizeof(WCHAR), __FILE__, __LINE__));
  if (out) std::memcpy(out, path.c_str(), (path.size() + 1) * sizeof(WCHAR));
  return out;
}

namespace {
bool FormName(PDEV* pdev, std::string* ansi) {
  WCHAR* name = CFAX_GetFormBaseName(pdev);
  if (!name) return false;
  char buffer[257] = {};
  const int n = WideCharToMultiByte(GetACP(), 0, name, -1, buffer, 256, nullptr, nullptr);
  FaxLib_Free(name);
  // A count of 1 is the terminator alone, so an empty result fails like a failed conversion.
  if (n <= 1) return false;
  *ansi = buffer;
  return true;
}
}  // namespace

int CFAX_GetFormCallSize(PDEV* pdev) {
  std::string name;
  if (!pdev || !FormName(pdev, &name)) return -1;
  // The 29 bytes are tag 2, length 2, six floats 24 and the closing byte 1, as
  // CFAX_PutFormCallRecord writes them.
  return static_cast<int>(name.size()) + 29;
}

int CFAX_BuildFormCall(PDEV* pdev, BYTE* out) {
  std::string name;
  if (!pdev || !out || !FormName(pdev, &name)) return -1;
  std::string bytes;
  CFAX_PutFormCallRecord(&bytes, name.data(), static_cast<WORD>(name.size()));
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

namespace {
// What the file handles point to, for both ways of reading. It is allocated with psmem_memalloc
// and owns the descriptor.
struct FormFile {
  int fd;
};
}  // namespace

HANDLE CFAX_OpenFormFile(PDEV* pdev) {
  if (!pdev) return INVALID_HANDLE_VALUE;
  HANDLE printer = Pdev_GetPrinter(pdev);
  WCHAR* folder = TzPD_GetDriverFolder(printer);
  CDDDFINFO* data = CdddFInf_OpenForPrinter(printer);
  WCHAR* name = data ? DAccess_GetTableText(data->main, 28, 0) : nullptr;
  if (data) CdddFInf_Close(data);
  std::u16string file = name ? name : u"";
  std::u16string dir = folder ? folder : u"";
  if (name) psmem_memfree(name, __FILE__, __LINE__);
  if (folder) psmem_memfree(folder, __FILE__, __LINE__);
  // The name comes from the model data: a plain name in the driver folder.
  if (dir.empty() || file.empty() || file == u"." || file == u".." ||
      file.find_first_of(u"/\\") != std::u16string::npos)
    return INVALID_HANDLE_VALUE;
  if (dir.back() != u'/' && dir.back() != u'\\') dir += u'/';
  std::string path;
  if (!pel::utf16_to_utf8(dir + file, path)) return INVALID_HANDLE_VALUE;
  // O_NONBLOCK keeps the open from waiting if the name is a pipe; the fstat below then turns away
  // whatever is not a regular file. O_NOFOLLOW refuses a symbolic link as the last part of the
  // path.
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat st {};
  auto* form = static_cast<FormFile*>(psmem_memalloc(sizeof(FormFile), __FILE__, __LINE__));
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !form) {
    close(fd);
    if (form) psmem_memfree(form, __FILE__, __LINE__);
    return INVALID_HANDLE_VALUE;
  }
  form->fd = fd;
  return form;
}

// A result of 0 or -1 from reading closes the file and frees the handle, so it must not be used or
// closed again. With n = 600 a file of 1000 bytes yields 600, 400 and then 0. An n of 0 also ends
// the file, while bad arguments return -1 and leave it open.
int CFAX_ReadChunk(HANDLE file, int n, BYTE* out) {
  if (!file || file == INVALID_HANDLE_VALUE || !out || n < 0) return -1;
  auto* form = static_cast<FormFile*>(file);
  int total = 0;
  while (total < n) {
    const ssize_t got = read(form->fd, out + total, static_cast<size_t>(std::min(n - total, 512)));
    if (got < 0) {
      total = -1;
      break;
    }
    if (got == 0) break;
    total += static_cast<int>(got);
  }
  if (total <= 0) {
    close(form->fd);
    psmem_memfree(form, __FILE__, __LINE__);
  }
  return total;
}

namespace {

constexpr char kJobHeaderTag[] = "Ej";
constexpr char kDestHeaderTag[] = "Fd";
constexpr WORD kDestSections = 4;

bool JobText(const BYTE* jobRecord, std::string* ansi) {
  if (!jobRecord) return false;
  std::u16string text;
  for (size_t i = 0; i + 1 < CFAX_JOBRECORD_TEXT_BYTES; i += 2) {
    WCHAR c;
    std::memcpy(&c, jobRecord + CFAX_JOBRECORD_TEXT + i, sizeof c);
    if (!c) break;
    text.push_back(c);
  }
  // Room for 4 bytes per UTF-16 unit. The conversion gets an explicit length and adds no
  // terminator, so the zeroed last byte supplies it. An empty text is valid and skips the
  // conversion.
  char buffer[4 * (CFAX_JOBRECORD_TEXT_BYTES / 2) + 1] = {};
  if (!text.empty() &&
      WideCharToMultiByte(GetACP(), 0, text.c_str(), static_cast<int>(text.size()), buffer, sizeof buffer - 1,
                          nullptr, nullptr) <= 0)
    return false;
  *ansi = buffer;
  return true;
}

bool PartsOk(const BYTE* destination, const CFAXHEADERPARTS* parts) {
  return destination && parts && parts->job && parts->jobBytes && parts->printer && parts->printerBytes &&
         parts->paper && parts->paperBytes;
}

}  // namespace

int CFax_GetJobHeaderSize(const BYTE* jobRecord) {
  std::string text;
  if (!JobText(jobRecord, &text)) return -1;
  return static_cast<int>(text.size()) + 29;
}

// Same layout as the form call record under another tag. Failure returns 0 here, but -1 in
// CFax_GetJobHeaderSize.
int CFax_BuildJobHeader(const BYTE* jobRecord, BYTE* out) {
  std::string text;
  if (!out || !JobText(jobRecord, &text)) return 0;
  std::string bytes(kJobHeaderTag);
  U16(&bytes, static_cast<WORD>(text.size()));
  bytes += text;
  for (float f : {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f}) F32(&bytes, f);
  U8(&bytes, 0);
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

int CFax_GetDestHeaderSize(const BYTE* destination, const CFAXHEADERPARTS* parts) {
  if (!PartsOk(destination, parts)) return -1;
  // Tag, section count and one 4-byte length per section make 20 bytes, followed by the data. The
  // sum is made in 64 bits because the 32-bit part sizes could wrap; totals that do not fit an int
  // are refused.
  const uint64_t size = 2 + 2 + 4 * uint64_t{kDestSections} + FAXDEST_BYTES + uint64_t{parts->jobBytes} +
                        parts->printerBytes + parts->paperBytes;
  return size > 0x7FFFFFFF ? -1 : static_cast<int>(size);
}

int CFax_BuildDestHeader(const BYTE* destination, const CFAXHEADERPARTS* parts, BYTE* out) {
  if (!out || CFax_GetDestHeaderSize(destination, parts) < 0) return 0;
  std::string bytes(kDestHeaderTag);
  U16(&bytes, kDestSections);
  const std::pair<const void*, DWORD> sections[] = {{destination, FAXDEST_BYTES},
                                                    {parts->job, parts->jobBytes},
                                                    {parts->printer, parts->printerBytes},
                                                    {parts->paper, parts->paperBytes}};
  // Each section is its length and then its raw bytes, in the order of the array. The array must
  // keep as many entries as kDestSections, which has already been written as the count.
  for (const auto& [data, n] : sections) {
    U32(&bytes, n);
    bytes.append(static_cast<const char*>(data), n);
  }
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

HANDLE CFax_OpenCoverFile(PDEV* pdev) { return CFAX_OpenFormFile(pdev); }

// Unlike CFAX_ReadChunk this leaves the handle open at the end and on errors, so CFax_CloseFile
// must follow. Fewer than n bytes means the end was reached.
int CFax_ReadFile(HANDLE file, int n, BYTE* out) {
  if (!file || file == INVALID_HANDLE_VALUE || !out || n < 0) return -1;
  auto* cover = static_cast<FormFile*>(file);
  int total = 0;
  while (total < n) {
    const ssize_t got = read(cover->fd, out + total, static_cast<size_t>(std::min(n - total, 512)));
    if (got < 0) return -1;
    if (got == 0) break;
    total += static_cast<int>(got);
  }
  return total;
}

// Frees the handle as well, so it may be called once per opened file, and not after CFAX_ReadChunk
// has ended it.
void CFax_CloseFile(HANDLE file) {
  if (!file || file == INVALID_HANDLE_VALUE) return;
  auto* cover = static_cast<FormFile*>(file);
  close(cover->fd);
  psmem_memfree(cover, __FILE__, __LINE__);
}
