// pelprint: prints a .pgs drawing script to a spooler printer through the
// device-context calls, as an application would; or writes its PostScript twin.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "pgs_player.h"
#include "platform/pgs_postscript.h"
#include "platform/pgs_script.h"
#include "platform/utf.h"

namespace {

const char kHelp[] =
    "usage: pelprint --printer NAME [--output PATH] [--set N=V]... FILE\n"
    "       pelprint --to-ps OUT FILE\n"
    "Prints the .pgs script FILE to the spooler's printer NAME; PATH is each\n"
    "document's output path (for the port FILE:). --set N=V sets the device-mode\n"
    "item of library number N to V. --to-ps writes the script as PostScript to OUT.\n"
    "The whole script is checked first: a bad line is named and nothing prints.\n"
    "Exit status 0, 1 when the script or printing fails, 2 for usage.\n";

int usage(const std::string& why) {
  std::fprintf(stderr, "pelprint: %s\n%s", why.c_str(), kHelp);
  return 2;
}

bool number(const std::string& s) {
  if (s.empty() || s.size() > 10) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string printer, output, to_ps, file;
  bool has_output = false;
  std::vector<std::string> sets;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](std::string* out) {
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--printer") {
      if (!value(&printer)) return usage("--printer needs a name");
    } else if (a == "--output") {
      if (!value(&output)) return usage("--output needs a path");
      has_output = true;
    } else if (a == "--to-ps") {
      if (!value(&to_ps)) return usage("--to-ps needs a file");
    } else if (a == "--set") {
      std::string s;
      if (!value(&s)) return usage("--set needs N=V");
      const size_t eq = s.find('=');
      if (eq == std::string::npos || !number(s.substr(0, eq)) || !number(s.substr(eq + 1)))
        return usage("--set takes N=V with numbers N and V");
      sets.push_back(s);
    } else if (a.rfind("--", 0) == 0) {
      return usage("unknown option " + a);
    } else if (file.empty()) {
      file = a;
    } else {
      return usage("one script at a time");
    }
  }
  if (file.empty()) return usage("no script named");
  if (to_ps.empty() == printer.empty()) return usage("give either --printer or --to-ps");
  if (!to_ps.empty() && (has_output || !sets.empty()))
    return usage("--output and --set belong to --printer");

  pel::pgs::Script script;
  std::string error;
  if (!pel::pgs::parse_script_file(file, &script, &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  if (!to_ps.empty()) {
    std::ofstream out(to_ps, std::ios::binary | std::ios::trunc);
    out << pel::pgs::to_postscript(script);
    out.close();
    if (!out) {
      std::fprintf(stderr, "pelprint: cannot write %s\n", to_ps.c_str());
      return 1;
    }
    return 0;
  }
  if (!sets.empty()) {
    // Device-mode items by library number go through the settings access
    // library; until it is installed nothing prints half-configured.
    std::fprintf(stderr, "pelprint: --set %s: settings access library not installed\n", sets[0].c_str());
    return 1;
  }
  pel::pgs::PlayOptions options;
  if (!pel::utf8_to_utf16(printer, options.printer) || !pel::utf8_to_utf16(output, options.output))
    return usage("names must be UTF-8");
  if (!pel::pgs::play_script(script, options, &error)) {
    std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  return 0;
}
