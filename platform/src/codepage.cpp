/*
 * Converts text between UTF-16 and Windows code pages, handling UTF-8 directly and the other pages
 * through tables filled from iconv. A caller's code page first goes through resolve, which turns
 * the ACP and OEM placeholders into a number from config/platform.ini, then through known, which
 * builds and caches the table; decode_all and encode_all rely on that step and use the table
 * unchecked. The Win32 entry points add argument checks, last-error codes and buffer limits, while
 * the pel functions work on strings and replace what cannot be converted. The tables and the
 * settings cache are shared between threads, each under its own mutex.
 */
#include "platform/codepage.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/root.h"
#include "platform/utf.h"
#include "platform/winerror.h"

namespace {

constexpr UINT kDefaultCodePage = 932;

// A single- or double-byte code page, read once out of iconv in both
// directions so that each conversion afterwards is a table look-up.
struct Table {
  // Set when at least one byte is a lead byte; pair stays empty otherwise, so this must be tested
  // before pair is indexed.
  bool doubleByte = false;
  bool lead[256] = {};
  bool singleValid[256] = {};
  char16_t single[256] = {};
  std::vector<char16_t> pair;         // lead << 8 | trail -> character, 0 = none
  std::vector<uint16_t> encoded;      // character -> bytes (high byte 0 for one byte)
  std::vector<uint8_t> encodedLength; // 0 = the code page lacks it
};

std::string iconv_name(UINT cp) {
  // Subtracting 28590 gives the part number: 28591 becomes ISO-8859-1 and 28599 becomes
  // ISO-8859-9, while 1252 takes the last line and becomes CP1252.
  if (cp >= 28591 && cp <= 28599) return "ISO-8859-" + std::to_string(cp - 28590);
  if (cp == 20127) return "ASCII";
  return "CP" + std::to_string(cp);
}

// The lead bytes of the double-byte code pages as Windows lists them.
const std::vector<std::pair<int, int>>* fixed_lead_ranges(UINT cp) {
  static const std::vector<std::pair<int, int>> r932 = {{0x81, 0x9F}, {0xE0, 0xFC}};
  static const std::vector<std::pair<int, int>> rWide = {{0x81, 0xFE}};
  if (cp == 932) return &r932;
  if (cp == 936 || cp == 949 || cp == 950) return &rWide;
  return nullptr;
}

// Converts `n` bytes; answers the UTF-16 units, or -1 when invalid, -2 when
// the input ends inside a character.
int decode(iconv_t cd, const char* bytes, size_t n, char16_t out[4]) {
  // Puts the descriptor back in its initial state, since an earlier call may have stopped in the
  // middle of a character.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in = const_cast<char*>(bytes);
  size_t inLeft = n;
  char buf[8];
  char* o = buf;
  size_t outLeft = sizeof buf;
  // EINVAL is iconv's sign for input cut off inside a character, which is how build_table
  // recognises a lead byte; other errors count as invalid.
  if (iconv(cd, &in, &inLeft, &o, &outLeft) == static_cast<size_t>(-1)) return errno == EINVAL ? -2 : -1;
  if (inLeft) return -1;
  int units = static_cast<int>((sizeof buf - outLeft) / 2);
  for (int i = 0; i < units; ++i)
    out[i] = static_cast<char16_t>(static_cast<unsigned char>(buf[2 * i]) |
                                   static_cast<unsigned char>(buf[2 * i + 1]) << 8);
  return units;
}

// Null when iconv lacks the page in either direction; table_for stores that answer too.
std::unique_ptr<Table> build_table(UINT cp) {
  const std::string name = iconv_name(cp);
  iconv_t dec = iconv_open("UTF-16LE", name.c_str());
  if (dec == reinterpret_cast<iconv_t>(-1)) return nullptr;
  iconv_t enc = iconv_open(name.c_str(), "UTF-16LE");
  if (enc == reinterpret_cast<iconv_t>(-1)) {
    iconv_close(dec);
    return nullptr;
  }
  auto t = std::make_unique<Table>();
  char16_t u[4];
  const auto* fixed = fixed_lead_ranges(cp);
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    int n = decode(dec, &c, 1, u);
    if (n == 1) {
      t->singleValid[b] = true;
      t->single[b] = u[0];
    } else if (n == -2 && !fixed) {
      t->lead[b] = true;
    }
  }
  // Windows maps the five bytes that 1252 leaves open to the C1 controls.
  if (cp == 1252)
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
      t->singleValid[b] = true;
      t->single[b] = static_cast<char16_t>(b);
    }
  // Windows gives 932's five single bytes that iconv leaves open a character
  // each, so that any byte string survives a round trip.
  if (cp == 932)
    for (auto [b, c] : {std::pair<int, char16_t>{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2},
                        {0xFF, 0xF8F3}})
      if (!t->singleValid[b]) {
        t->singleValid[b] = true;
        t->single[b] = c;
      }
  // The fixed ranges come last and win: a byte in them is a lead byte even if iconv read it as a
  // character by itself.
  if (fixed)
    for (auto [lo, hi] : *fixed)
      for (int b = lo; b <= hi; ++b) {
        t->lead[b] = true;
        t->singleValid[b] = false;
      }
  for (bool l : t->lead) t->doubleByte |= l;
  if (t->doubleByte) {
    t->pair.assign(65536, 0);
    for (int l = 0; l < 256; ++l) {
      if (!t->lead[l]) continue;
      // Trail zero is left out because decode_all uses zero for a missing trail byte.
      for (int tr = 1; tr < 256; ++tr) {
        char two[2] = {static_cast<char>(l), static_cast<char>(tr)};
        // The index is lead times 256 plus trail: 0x82 and 0xA0 go to entry 0x82A0. Pairs that
        // give more than one UTF-16 unit keep the value 0 and so count as invalid.
        if (decode(dec, two, 2, u) == 1 && u[0]) t->pair[l << 8 | tr] = u[0];
      }
    }
  }
  // Encoding follows iconv's choice among duplicates, but only characters that
  // read back as themselves: no best-fit look-alikes.
  t->encoded.assign(65536, 0);
  t->encodedLength.assign(65536, 0);
  // Only a character some byte sequence reads as can pass that test, so
  // iconv is asked about those alone (a tenth of the range for 932).
  std::vector<bool> readable(65536, false);
  for (int b = 0; b < 256; ++b)
    if (t->singleValid[b]) readable[t->single[b]] = true;
  for (char16_t c : t->pair)
    if (c) readable[c] = true;
  for (uint32_t c = 0; c < 65536; ++c) {
    if (!readable[c] || (c >= 0xD800 && c <= 0xDFFF)) continue;
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char* ip = in;
    size_t inLeft = 2;
    char out[8];
    char* op = out;
    size_t outLeft = sizeof out;
    iconv(enc, nullptr, nullptr, nullptr, nullptr);
    if (iconv(enc, &ip, &inLeft, &op, &outLeft) == static_cast<size_t>(-1)) continue;
    size_t n = sizeof out - outLeft;
    const unsigned char* o = reinterpret_cast<unsigned char*>(out);
    // The bytes are kept only if the decoding tables turn them back into c; otherwise c is left
    // without an encoding here.
    if (n == 1 && t->singleValid[o[0]] && t->single[o[0]] == c) {
      t->encoded[c] = o[0];
      t->encodedLength[c] = 1;
    } else if (n == 2 && t->doubleByte && t->pair[o[0] << 8 | o[1]] == c) {
      t->encoded[c] = static_cast<uint16_t>(o[0] << 8 | o[1]);
      t->encodedLength[c] = 2;
    }
  }
  // The extra single bytes above map back to themselves.
  for (int b : {0x80, 0x81, 0x8D, 0x8F, 0x90, 0x9D, 0xA0, 0xFD, 0xFE, 0xFF})
    if (t->singleValid[b] && !t->encodedLength[t->single[b]]) {
      // Reached only by bytes whose character has no encoding yet, so iconv's choice is not
      // overwritten.
      t->encoded[t->single[b]] = static_cast<uint16_t>(b);
      t->encodedLength[t->single[b]] = 1;
    }
  iconv_close(dec);
  iconv_close(enc);
  return t;
}

// Tables live for the whole process; none is ever removed.
const Table* table_for(UINT cp) {
  static std::mutex lock;
  static auto* tables = new std::map<UINT, std::unique_ptr<Table>>;
  // The lock is held while a table is built, so threads asking for the same page together build it
  // once. A failed build is stored as null and not tried again. The returned pointer stays valid
  // after the lock is released, because the stored table does not move.
  std::lock_guard<std::mutex> guard(lock);
  auto it = tables->find(cp);
  if (it == tables->end()) it = tables->emplace(cp, build_table(cp)).first;
  return it->second.get();
}

// Builds the table as a side effect; once this has answered true, table_for gives a non-null table
// for any page but UTF-8.
bool known(UINT cp) { return cp == CP_UTF8 || table_for(cp) != nullptr; }

// Reads "ANSI" or "OEM" of the settings file; a small reader of its own,
// since the profile functions themselves depend on the ANSI code page.
UINT configured(const char* key) {
  struct Cache {
    std::mutex lock;
    std::string path;
    struct timespec mtime {};
    off_t size = -1;
    UINT ansi = kDefaultCodePage, oem = kDefaultCodePage;
  };
  static Cache* cache = new Cache;
  const std::string path = pel::root_folder() + "/config/platform.ini";
  struct stat st {};
  bool present = stat(path.c_str(), &st) == 0;
  std::lock_guard<std::mutex> guard(cache->lock);
  // The file is read again when its path, size or modification time differs from the last reading.
  // A missing file counts as size -1 with a zero time, and the empty initial path makes the first
  // call read.
  if (cache->path != path || (present ? st.st_size : -1) != cache->size ||
      st.st_mtim.tv_sec != cache->mtime.tv_sec || st.st_mtim.tv_nsec != cache->mtime.tv_nsec) {
    cache->path = path;
    cache->size = present ? st.st_size : -1;
    cache->mtime = present ? st.st_mtim : timespec{};
    // Reset before reading, so that a key removed from the file goes back to the default instead
    // of keeping its old value.
    cache->ansi = cache->oem = kDefaultCodePage;
    std::ifstream f(path);
    std::string line, section;
    while (present && std::getline(f, line)) {
      auto trim = [](std::string s) {
        size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
      };
      line = trim(line);
      if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        section = trim(line.substr(1, line.size() - 2));
        continue;
      }
      size_t eq = line.find('=');
      if (eq == std::string::npos || strcasecmp(section.c_str(), "CodePage") != 0) continue;
      std::string k = trim(line.substr(0, eq)), v = trim(line.substr(eq + 1));
      char* end = nullptr;
      unsigned long n = std::strtoul(v.c_str(), &end, 10);
      // The whole value must be a decimal number from 1 to 65535: 1252 is taken, while 1252x, 0
      // and 70000 are passed over and leave the earlier value.
      if (v.empty() || *end || n == 0 || n > 65535) continue;
      if (strcasecmp(k.c_str(), "ANSI") == 0) cache->ansi = static_cast<UINT>(n);
      if (strcasecmp(k.c_str(), "OEM") == 0) cache->oem = static_cast<UINT>(n);
    }
  }
  UINT cp = std::strcmp(key, "ANSI") == 0 ? cache->ansi : cache->oem;
  return cp;
}

UINT resolve(UINT cp) {
  if (cp == CP_ACP || cp == CP_THREAD_ACP) cp = GetACP();
  else if (cp == CP_OEMCP) cp = GetOEMCP();
  return cp;
}

// Whole-input decoding; false on an invalid byte when `strict`.
bool decode_all(UINT cp, std::string_view in, bool strict, std::u16string& out) {
  out.clear();
  if (cp == CP_UTF8) {
    for (size_t i = 0; i < in.size();) {
      char32_t c;
      size_t len = pel::utf8_decode_one(in, i, c);
      if (!len) {
        if (strict) return false;
        out += u'\xFFFD';
        ++i;
        continue;
      }
      i += len;
      if (c >= 0x10000) {
        // A character above U+FFFF is split into a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      } else {
        out += static_cast<char16_t>(c);
      }
    }
    return true;
  }
  const Table* t = table_for(cp);
  for (size_t i = 0; i < in.size(); ++i) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    if (t->lead[b]) {
      unsigned char tr = i + 1 < in.size() ? static_cast<unsigned char>(in[i + 1]) : 0;
      char16_t c = tr ? t->pair[b << 8 | tr] : 0;
      if (c) {
        out += c;
        ++i;
        continue;
      }
      if (strict) return false;
      out += u'?';
      // A byte below 0x40 is left for the next round: 0x81 0x0A becomes a question mark and a line
      // feed, so line ends and terminators are not swallowed by a stray lead byte.
      if (tr >= 0x40) ++i;  // a trail byte goes with its lead
      continue;
    }
    if (t->singleValid[b]) {
      out += t->single[b];
    } else {
      if (strict) return false;
      out += u'?';
    }
  }
  return true;
}

// Whole-input encoding. `fallback` empty means the default character of the
// code page. Answers false when `strict` meets a character it cannot write.
bool encode_all(UINT cp, std::u16string_view in, std::string_view fallback, bool strict,
                std::string& out, bool& usedDefault) {
  out.clear();
  usedDefault = false;
  if (cp == CP_UTF8) {
    for (size_t i = 0; i < in.size(); ++i) {
      char32_t c = in[i];
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
        // Joins the pair: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
        c = 0x10000 + ((c - 0xD800) << 10) + (in[i + 1] - 0xDC00);
        ++i;
      } else if (c >= 0xD800 && c <= 0xDFFF) {
        if (strict) return false;
        c = 0xFFFD;
      }
      std::string piece;
      std::u16string one;
      if (c >= 0x10000) {
        one = {static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)),
               static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF))};
      } else {
        one = {static_cast<char16_t>(c)};
      }
      pel::utf16_to_utf8(one, piece);
      out += piece;
    }
    return true;
  }
  const Table* t = table_for(cp);
  for (size_t i = 0; i < in.size(); ++i) {
    char16_t c = in[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF)
      ++i;  // a pair outside the code page becomes one default character
    else if (t->encodedLength[c] == 1) {
      out += static_cast<char>(t->encoded[c]);
      continue;
    } else if (t->encodedLength[c] == 2) {
      out += static_cast<char>(t->encoded[c] >> 8);
      out += static_cast<char>(t->encoded[c] & 0xFF);
      continue;
    }
    if (strict) return false;
    // Reached by surrogate pairs and by units with no encoding, including a lone surrogate; each
    // adds one default character, which may be two bytes long.
    usedDefault = true;
    if (fallback.empty()) out += '?';
    else out += fallback;
  }
  return true;
}

}  // namespace

UINT GetACP() {
  UINT cp = configured("ANSI");
  return known(cp) ? cp : kDefaultCodePage;
}

UINT GetOEMCP() {
  UINT cp = configured("OEM");
  return known(cp) ? cp : kDefaultCodePage;
}

BOOL GetCPInfo(UINT codePage, CPINFO* info) {
  UINT cp = resolve(codePage);
  if (!info || !known(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::memset(info, 0, sizeof *info);
  info->DefaultChar[0] = '?';
  if (cp == CP_UTF8) {
    info->MaxCharSize = 4;
    return TRUE;
  }
  const Table* t = table_for(cp);
  info->MaxCharSize = t->doubleByte ? 2 : 1;
  size_t k = 0;
  // Runs of lead bytes are stored as first and last byte: 932 gives 81 9F E0 FC. The bound keeps
  // two bytes at the end free, so the list ends in zeros.
  for (int b = 0; b < 256 && k + 2 < MAX_LEADBYTES; ++b) {
    if (!t->lead[b]) continue;
    int e = b;
    while (e + 1 < 256 && t->lead[e + 1]) ++e;
    info->LeadByte[k++] = static_cast<BYTE>(b);
    info->LeadByte[k++] = static_cast<BYTE>(e);
    b = e;
  }
  return TRUE;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE b) {
  UINT cp = resolve(codePage);
  if (cp == CP_UTF8) return FALSE;
  const Table* t = table_for(cp);
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return t->lead[b] ? TRUE : FALSE;
}

BOOL IsDBCSLeadByte(BYTE b) { return IsDBCSLeadByteEx(CP_ACP, b); }

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR in, int inBytes, WCHAR* out,
                        int outChars) {
  UINT cp = resolve(codePage);
  // An output size of 0 asks for the needed length, so out may be null just then. An input length
  // of 0 is refused; -1 means a terminated string.
  if (!in || inBytes == 0 || inBytes < -1 || outChars < 0 || (outChars > 0 && !out) || !known(cp)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS) || (cp == CP_UTF8 && (flags & MB_PRECOMPOSED))) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  // With -1 the terminator is converted and counted too: "AB" gives 3.
  size_t n = inBytes == -1 ? std::strlen(in) + 1 : static_cast<size_t>(inBytes);
  std::u16string wide;
  if (!decode_all(cp, std::string_view(in, n), (flags & MB_ERR_INVALID_CHARS) != 0, wide)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  if (outChars == 0) return static_cast<int>(wide.size());
  // A short buffer still receives the units that fit, without a terminator being added, and the
  // call reports failure.
  if (wide.size() > static_cast<size_t>(outChars)) {
    std::memcpy(out, wide.data(), static_cast<size_t>(outChars) * sizeof(WCHAR));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, wide.data(), wide.size() * sizeof(WCHAR));
  return static_cast<int>(wide.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* in, int inChars, char* out,
                        int outBytes, LPCSTR defaultChar, BOOL* usedDefault) {
  UINT cp = resolve(codePage);
  if (!in || inChars == 0 || inChars < -1 || outBytes < 0 || (outBytes > 0 && !out) || !known(cp) ||
      (cp == CP_UTF8 && (defaultChar || usedDefault))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Strict checking is accepted for UTF-8 alone, so encode_all is not run strictly on a table
  // page.
  if (flags & ~(WC_ERR_INVALID_CHARS | WC_NO_BEST_FIT_CHARS) ||
      ((flags & WC_ERR_INVALID_CHARS) && cp != CP_UTF8)) {
    SetLastError(ERROR_INVALID_FLAGS);
    return 0;
  }
  size_t n = inChars == -1 ? pel::wide_length(in) + 1 : static_cast<size_t>(inChars);
  std::string fallback;
  if (defaultChar && defaultChar[0]) {
    const Table* t = table_for(cp);
    unsigned char b = static_cast<unsigned char>(defaultChar[0]);
    // Two bytes are taken if the first is a lead byte and another follows; the rest of defaultChar
    // is ignored. An empty string leaves the question mark in force.
    fallback.assign(defaultChar, t->lead[b] && defaultChar[1] ? 2 : 1);
  }
  std::string bytes;
  bool used = false;
  if (!encode_all(cp, std::u16string_view(in, n), fallback, (flags & WC_ERR_INVALID_CHARS) != 0, bytes,
                  used)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  // Set before the size checks, so a length query or a call with too small a buffer reports it as
  // well.
  if (usedDefault) *usedDefault = used ? TRUE : FALSE;
  if (outBytes == 0) return static_cast<int>(bytes.size());
  if (bytes.size() > static_cast<size_t>(outBytes)) {
    std::memcpy(out, bytes.data(), static_cast<size_t>(outBytes));
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(out, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

namespace pel {

bool multibyte_to_wide(UINT codePage, std::string_view in, std::u16string& out) {
  UINT cp = resolve(codePage);
  if (!known(cp)) return false;
  // Without strict, decoding cannot fail, so false from this function means an unknown code page.
  return decode_all(cp, in, false, out);
}

bool wide_to_multibyte(UINT codePage, std::u16string_view in, std::string& out, bool* usedDefault) {
  UINT cp = resolve(codePage);
  if (!known(cp)) return false;
  bool used = false;
  encode_all(cp, in, {}, false, out, used);
  if (usedDefault) *usedDefault = used;
  return true;
}

}  // namespace pel
