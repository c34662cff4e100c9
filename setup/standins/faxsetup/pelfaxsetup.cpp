// Stand-in for the maker's fax setup tool: records how it was started and
// the settings file it found, so a test can check both, and exits with the
// status the test asks for (PEL_FAXSETUP_EXIT, default 0).
//
// The record, "<root>/pelfaxsetup.log", gets one line per argument
// ("arg N: TEXT") and the settings file "pelfaxsetup.ini" of the tool's
// folder as it was ("ini: " and its bytes, a CR shown as "\r").
#include <unistd.h>

#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The machine-state root as the platform names it; the tool is an outside
// program and links nothing of ours.
std::string root_folder() {
  const char* root = std::getenv("PEL_ROOT");
  return root && *root ? root : "/var/lib/pelprint";
}

}  // namespace


int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: pelfaxsetup [ARG...]\n"
            "the fax tool's stand-in: records its arguments in pelfaxsetup.log under the state root\n", stdout);
    return 0;
  }
  std::string record;
  for (int i = 0; i < argc; ++i) record += "arg " + std::to_string(i) + ": " + argv[i] + "\n";
  // Its own folder, whatever name it was started by.
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string folder = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(".");
  folder = folder.substr(0, folder.rfind('/'));
  std::ifstream ini(folder + "/pelfaxsetup.ini", std::ios::binary);
  std::ostringstream bytes;
  bytes << ini.rdbuf();
  std::string shown;
  for (char c : bytes.str()) shown += c == '\r' ? std::string("\\r") : std::string(1, c);
  record += "ini: " + shown + "\n";
  if (FILE* f = std::fopen((root_folder() + "/pelfaxsetup.log").c_str(), "a")) {
    std::fputs(record.c_str(), f);
    std::fclose(f);
  }
  const char* exit_status = std::getenv("PEL_FAXSETUP_EXIT");
  return exit_status ? std::atoi(exit_status) : 0;
}
