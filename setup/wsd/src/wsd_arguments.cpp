/*
 * Reads the program's switches into one Arguments value and works out where the result file goes.
 * Each argument is recognised by its leading text, its value is checked at once, and the rules
 * about which switches go together are applied after the loop. The first problem ends the parsing
 * with its reason in why, and out may then be partly filled, so it is of use only after a true
 * result.
 */
#include "wsd/wsd_arguments.h"

#include <cstdlib>

#include "wsd/ws_discovery.h"

namespace wsd {

namespace {

// Takes off one pair of quotes. The size test keeps a lone quote from counting as both the opening
// and the closing one.
std::string unquoted(const std::string& v) {
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
  return v;
}

// Limits the text to 259 bytes. Bytes are compared unsigned, so those of multi-byte UTF-8
// characters pass.
bool printable(const std::string& text) {
  if (text.size() > 259) return false;
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F || c == '"') return false;
  return true;
}

}  // namespace

bool ParseArguments(const std::vector<std::string>& args, Arguments* out, std::string* why) {
  *out = {};
  bool seenName = false, seenWait = false, seenFile = false, seenUuid = false;
  for (const std::string& a : args) {
    // Marks a switch as seen and refuses its second use, with the reason in why.
    auto value = [&](const char* sw, bool* seen) -> bool {
      const std::string s = sw;
      if (a.compare(0, s.size(), s) != 0) return false;
      if (*seen) {
        *why = s + " is given twice";
        return false;
      }
      *seen = true;
      return true;
    };
    // The switch alone, with nothing behind it, gives an empty filter, which keeps every maker.
    if (a.compare(0, 5, "/name") == 0) {
      if (!value("/name", &seenName)) return false;
      out->name = unquoted(a.substr(5));
      if (!printable(out->name)) {
        *why = "the manufacturer filter is not printable text without quotes";
        return false;
      }
    } else if (a.compare(0, 5, "/wait") == 0) {
      if (!value("/wait", &seenWait)) return false;
      const std::string v = unquoted(a.substr(5));
      // At most seven digits, so the largest text, 9999999, fits the conversion and is then
      // compared with the limit of 3600000. A sign or a blank is refused by the digit test.
      if (v.empty() || v.size() > 7 || v.find_first_not_of("0123456789") != std::string::npos ||
          std::strtoul(v.c_str(), nullptr, 10) > kMaxWaitMs) {
        *why = "the wait is no number of milliseconds up to " + std::to_string(kMaxWaitMs);
        return false;
      }
      out->waitMs = static_cast<uint32_t>(std::strtoul(v.c_str(), nullptr, 10));
    } else if (a.compare(0, 9, "/filename") == 0) {
      if (!value("/filename", &seenFile)) return false;
      out->filename = unquoted(a.substr(9));
      // A zero byte would cut the path short once it is handed on as a C string.
      if (out->filename.empty() || out->filename.find('\0') != std::string::npos) {
        *why = "the result file has no name";
        return false;
      }
    } else if (a.compare(0, 5, "/uuid") == 0) {
      if (!value("/uuid", &seenUuid)) return false;
      out->uuid = unquoted(a.substr(5));
      if (!ValidEndpoint(out->uuid)) {
        *why = "the identifier is no \"urn:uuid:\" and UUID";
        return false;
      }
    } else {
      *why = "unknown argument \"" + a + "\"";
      return false;
    }
  }
  if (!seenWait) {
    *why = "no /wait";
    return false;
  }
  // The presence of /uuid alone decides between installation and search.
  out->install = seenUuid;
  if (seenUuid && (seenName || seenFile)) {
    *why = "an installation takes /uuid and /wait only";
    return false;
  }
  if (!seenUuid && !seenFile) {
    *why = "a search needs /filename";
    return false;
  }
  return true;
}

std::string ResultPath(const std::string& filename) {
  // A name with a slash anywhere is used as given, relative paths included.
  if (filename.find('/') != std::string::npos) return filename;
  const char* tmp = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset, so dir is not empty when its last character is read below.
  std::string dir = tmp && *tmp ? tmp : "/tmp";
  if (dir.back() != '/') dir += '/';
  return dir + filename;
}

}  // namespace wsd
