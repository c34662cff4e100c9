// pellu regfile: a registry key as a registry text file and back, as the
// settings store's exports write and read them.
//   pellu regfile save KEY FILE   the key, its values and subkeys into FILE
//   pellu regfile load KEY FILE   FILE into the key (created when missing)
// KEY starts with HKLM or HKCU.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "lu/regfile.h"
#include "lu/state.h"
#include "platform/utf.h"
#include "platform/winerror.h"

int pellu_regfile(int argc, char** argv);

namespace {

int regfile_usage() {
  std::fprintf(stderr,
               "usage: pellu regfile save KEY FILE\n"
               "       pellu regfile load KEY FILE\n"
               "KEY: HKLM\\... or HKCU\\...\n");
  return 2;
}

bool parse_key(const std::string& text, HKEY& root, std::u16string& sub) {
  const size_t slash = text.find('\\');
  std::string head = text.substr(0, slash);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (head == "HKLM" || head == "HKEY_LOCAL_MACHINE") root = HKEY_LOCAL_MACHINE;
  else if (head == "HKCU" || head == "HKEY_CURRENT_USER") root = HKEY_CURRENT_USER;
  else return false;
  return pel::utf8_to_utf16(slash == std::string::npos ? "" : text.substr(slash + 1), sub);
}

std::string utf8(const std::u16string& s) {
  std::string out;
  pel::utf16_to_utf8(s, out);
  return out;
}

}  // namespace

int pellu_regfile(int argc, char** argv) {
  if (argc != 5) return regfile_usage();
  const bool save = std::strcmp(argv[2], "save") == 0;
  if (!save && std::strcmp(argv[2], "load") != 0) return regfile_usage();
  HKEY root = nullptr;
  std::u16string sub, file;
  if (!parse_key(argv[3], root, sub) || !pel::utf8_to_utf16(argv[4], file) || file.empty()) return regfile_usage();
  CRegFile reg;
  if (save ? reg.SaveKey(root, sub.c_str(), file.c_str()) : reg.LoadKey(root, sub.c_str(), file.c_str())) return 0;
  const LONG error = reg.GetError();
  if (save && error == static_cast<LONG>(ERROR_NO_UNICODE_TRANSLATION))
    std::fprintf(stderr, "pellu: regfile: \"%s\" of %s has a name the ANSI code page cannot hold\n",
                 utf8(reg.GetFailedName()).c_str(), argv[3]);
  else
    std::fprintf(stderr, "pellu: regfile: %s %s %s failed (error %ld)\n", argv[2], argv[3], argv[4],
                 static_cast<long>(error));
  TzLu_SetExitCode(TZLU_EXIT_SYSTEM);
  return TzLu_GetExitCode() & 0xFF;
}
