// The Stockwatch installer's result file as any bytes: line 1 is the
// installer's file name as the configuration names it, the rest the file it
// leaves beside itself. The result file is a ".log" beside the installer,
// never the installer itself, and only a code that reads as the number 0 is a
// success.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "pages/softwareinstallers.h"
#include "platform/utf.h"
#include "platform/winprofile.h"
#include "testing/fuzz_input_file.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Blanks, a sign, then zeros up to the end or to a character no digit.
bool zeroText(const std::u16string& v) {
  size_t i = 0;
  while (i < v.size() && (v[i] == u' ' || v[i] == u'\t')) ++i;
  if (i < v.size() && (v[i] == u'+' || v[i] == u'-')) ++i;
  if (i >= v.size() || v[i] != u'0') return false;
  while (i < v.size() && v[i] == u'0') ++i;
  return i == v.size() || v[i] < u'0' || v[i] > u'9';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (setupfuzz::folder().empty()) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const size_t eol = text.find('\n');
  std::string name = text.substr(0, eol);
  // The configured path's last part, as the runner takes it.
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = name.substr(slash + 1);
  const std::string installer = setupfuzz::folder() + "/" + name;
  const std::string result = StockwatchResultFile(installer);
  check(result != installer && result.compare(0, setupfuzz::folder().size() + 1, setupfuzz::folder() + "/") == 0);
  check(result.find('/', setupfuzz::folder().size() + 1) == std::string::npos);
  check(result.find(".log", setupfuzz::folder().size()) != std::string::npos);

  if (FILE* f = std::fopen(result.c_str(), "wb")) {
    if (eol != std::string::npos) std::fwrite(text.data() + eol + 1, 1, text.size() - eol - 1, f);
    std::fclose(f);
  }
  std::u16string wide;
  pel::utf8_to_utf16(result, wide);
  if (StockwatchSucceeded(wide)) {
    WCHAR value[64] = {};
    const DWORD n = GetPrivateProfileStringW(u"ResponseResult", u"ResultCode", u"", value, 64, wide.c_str());
    check(zeroText(std::u16string(value, n)));
  }
  std::remove(result.c_str());
  return 0;
}
