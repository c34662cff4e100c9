// pelrc INPUT.rc [MORE.rc ...] OUTPUT.res: compiles a UTF-8 resource script
// (several are compiled as one, each file named in them looked for beside
// the scripts in turn) into the read-only resource file beside a module.
// pelrc --version-block INPUT.rc OUTPUT.bin: the script's VERSIONINFO as the
// binary block the build puts into a module's ".pelversion" section.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "rcparser.h"

namespace {

bool read_file(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// Written beside the target under a unique name, then renamed over it.
bool write_file(const std::string& path, const std::string& data) {
  std::string tmp = path + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  bool ok = done == data.size() && ::fchmod(fd, 0644) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) {
    ::unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: pelrc INPUT.rc [MORE.rc ...] OUTPUT.res | pelrc --version-block INPUT.rc OUTPUT.bin\n", stdout);
    return 0;
  }
  const bool versionOnly = argc == 4 && !std::strcmp(argv[1], "--version-block");
  if (versionOnly) ++argv, --argc;
  if (argc < 3 || (versionOnly && argc != 3)) {
    std::fprintf(stderr, "usage: pelrc INPUT.rc [MORE.rc ...] OUTPUT.res | pelrc --version-block INPUT.rc OUTPUT.bin\n");
    return 2;
  }
  std::string input = argv[1];
  std::string script;
  std::vector<std::string> folders;
  for (int i = 1; i + 1 < argc; ++i) {
    std::string one, path = argv[i];
    if (!read_file(path, one)) {
      std::fprintf(stderr, "pelrc: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
      return 1;
    }
    script += one;
    if (!script.empty() && script.back() != '\n') script += '\n';
    size_t slash = path.find_last_of('/');
    folders.push_back(slash == std::string::npos ? "." : path.substr(0, slash));
  }
  std::string res, error, version;
  auto reader = [&folders](const std::string& name, std::string& out) {
    for (const std::string& folder : folders)
      if (read_file(folder + "/" + name, out)) return true;
    return false;
  };
  if (!pel::rc::compile(script, reader, res, &error, &version)) {
    std::fprintf(stderr, "%s:%s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (versionOnly && version.empty()) {
    std::fprintf(stderr, "%s: no VERSIONINFO\n", input.c_str());
    return 1;
  }
  if (!write_file(argv[argc - 1], versionOnly ? version : res)) {
    std::fprintf(stderr, "pelrc: cannot write %s: %s\n", argv[argc - 1], std::strerror(errno));
    return 1;
  }
  return 0;
}
