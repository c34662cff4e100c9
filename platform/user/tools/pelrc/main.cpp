// pelrc INPUT.rc OUTPUT.res: compiles a UTF-8 resource script into the
// read-only resource file that sits beside a module.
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
  const bool versionOnly = argc == 4 && !std::strcmp(argv[1], "--version-block");
  if (versionOnly) ++argv, --argc;
  if (argc != 3) {
    std::fprintf(stderr, "usage: pelrc INPUT.rc OUTPUT.res | pelrc --version-block INPUT.rc OUTPUT.bin\n");
    return 2;
  }
  std::string input = argv[1];
  std::string script;
  if (!read_file(input, script)) {
    std::fprintf(stderr, "pelrc: cannot read %s: %s\n", input.c_str(), std::strerror(errno));
    return 1;
  }
  size_t slash = input.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : input.substr(0, slash);
  std::string res, error, version;
  auto reader = [&folder](const std::string& name, std::string& out) { return read_file(folder + "/" + name, out); };
  if (!pel::rc::compile(script, reader, res, &error, &version)) {
    std::fprintf(stderr, "%s:%s\n", input.c_str(), error.c_str());
    return 1;
  }
  if (versionOnly && version.empty()) {
    std::fprintf(stderr, "%s: no VERSIONINFO\n", input.c_str());
    return 1;
  }
  if (!write_file(argv[2], versionOnly ? version : res)) {
    std::fprintf(stderr, "pelrc: cannot write %s: %s\n", argv[2], std::strerror(errno));
    return 1;
  }
  return 0;
}
