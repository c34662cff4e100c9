// Outside text decoded through every code page we convert: the two-call
// sizing form must agree with the conversion itself, output buffers are
// exactly the size asked for, and whatever decodes encodes back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {
constexpr UINT kPages[] = {CP_ACP, 932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1257, 20127, 28591, 28592,
                           28605, 65001, 1200, 0xFFFF};

// Pages whose characters each have a single byte form: UTF-8, UTF-16 and the
// single-byte pages (the double-byte ones map some characters twice).
bool one_form(UINT page) {
  return page == 65001 || page == 1200 || (page >= 1250 && page <= 1257) || page == 20127 ||
         (page >= 28591 && page <= 28605);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const UINT page = kPages[data[0] % (sizeof kPages / sizeof kPages[0])];
  const DWORD flags = data[0] & 0x80 ? MB_ERR_INVALID_CHARS : 0;
  const auto* text = reinterpret_cast<const char*>(data + 1);
  const int bytes = static_cast<int>(size - 1);
  const int need = MultiByteToWideChar(page, flags, text, bytes, nullptr, 0);
  if (need > 0) {
    std::vector<WCHAR> wide(static_cast<size_t>(need));
    const int got = MultiByteToWideChar(page, flags, text, bytes, wide.data(), need);
    if (got != need) __builtin_trap();
    // One short: refused, not overrun.
    if (need > 1) {
      std::vector<WCHAR> small(static_cast<size_t>(need - 1));
      if (MultiByteToWideChar(page, flags, text, bytes, small.data(), need - 1) != 0) __builtin_trap();
    }
    const int back = WideCharToMultiByte(page, 0, wide.data(), need, nullptr, 0, nullptr, nullptr);
    if (back > 0) {
      std::vector<char> narrow(static_cast<size_t>(back));
      if (WideCharToMultiByte(page, 0, wide.data(), need, narrow.data(), back, nullptr, nullptr) != back)
        __builtin_trap();
    }
  }
  // The terminated form reads no further than the first NUL.
  std::string terminated(text, static_cast<size_t>(bytes));
  MultiByteToWideChar(page, 0, terminated.c_str(), -1, nullptr, 0);
  // Decoded text survives encoding and decoding again; where the input was
  // valid text of a page with one byte form per character, so do its bytes.
  const std::string_view input(text, static_cast<size_t>(bytes));
  std::u16string out;
  std::string again;
  if (pel::multibyte_to_wide(page, input, out)) {
    bool lossy = false;
    if (!pel::wide_to_multibyte(page, out, again, &lossy)) __builtin_trap();
    std::u16string twice;
    if (!lossy && (!pel::multibyte_to_wide(page, again, twice) || twice != out)) __builtin_trap();
    const bool strict = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text, bytes, nullptr, 0) > 0;
    if (!lossy && strict && one_form(page) && again != input) __builtin_trap();
  }
  // The input read as UTF-16 text the other way round.
  std::u16string units(static_cast<size_t>(bytes) / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = char16_t(data[1 + 2 * i] | data[2 + 2 * i] << 8);
  bool usedDefault = false;
  pel::wide_to_multibyte(page, units, again, &usedDefault);
  return 0;
}
