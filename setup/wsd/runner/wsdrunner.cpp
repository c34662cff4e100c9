// wsdrunner: the WSD component's program, installed as wsdrunner64 and
// wsdrunner. A search writes the records of the printers found into the
// result file; an installation makes the device's port and printer.
//
//   wsdrunner64 /name"MAKER" /wait"MS" /filename"NAME"
//   wsdrunner64 /uuid"urn:uuid:..." /wait"MS"
//
// Exit status 0 on success, 1 when the search or installation failed, 2
// for refused arguments.
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <cstdio>
#include <string>
#include <vector>

#include "wsd/wsd_arguments.h"
#include "wsd/wsd_client.h"
#include "wsd/wsd_install.h"

namespace {

bool writeAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs("usage: wsdrunner /name\"MAKER\" /wait\"MS\" /filename\"NAME\"   search, the printers found into NAME\n"
            "       wsdrunner /uuid\"urn:uuid:...\" /wait\"MS\"             install the device's port and printer\n", stdout);
    return 0;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  wsd::Arguments a;
  std::string why;
  if (!wsd::ParseArguments(args, &a, &why)) {
    std::fprintf(stderr, "wsdrunner: %s\n", why.c_str());
    return 2;
  }
  if (a.install) {
    std::string note;
    const wsd::Installed r = wsd::InstallDevice(a.uuid, a.waitMs, &note);
    std::fprintf(wsd::Succeeded(r) ? stdout : stderr, "wsdrunner: %s\n", note.c_str());
    return wsd::Succeeded(r) ? 0 : 1;
  }
  const std::vector<wsd::WsdRecord> records = wsd::SearchPrinters(a.name, a.waitMs);
  const std::string path = wsd::ResultPath(a.filename);
  // Never through a link someone left at the name.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    std::perror(("wsdrunner: " + path).c_str());
    return 1;
  }
  const bool ok = records.empty() || writeAll(fd, records.data(), records.size() * sizeof(wsd::WsdRecord));
  if (close(fd) != 0 || !ok) {
    std::fprintf(stderr, "wsdrunner: %s cannot be written\n", path.c_str());
    return 1;
  }
  return 0;
}
