// pelpgs: checks a .pgs drawing script, lists its commands or writes its
// PostScript twin.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/pgs_postscript.h"
#include "platform/pgs_script.h"

namespace {

// Every mode parses the whole script first, so a script that does not parse gives no listing and
// leaves an existing OUT untouched; the mode then only decides what is done with the parsed
// commands.
const char kHelp[] =
    "usage: pelpgs --check FILE        parse FILE, report the first bad line\n"
    "       pelpgs --list FILE         one line per command: line number and command\n"
    "       pelpgs --to-ps FILE OUT    write FILE's drawing as PostScript to OUT\n"
    "Lengths in a script are millimetres from the page's top left; images are\n"
    "PNM files beside the script. Exit status 0, 1 for a bad script, 2 for usage.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--help" || mode == "-h") {
    std::fputs(kHelp, stdout);
    return 0;
  }
  const bool to_ps = mode == "--to-ps";
  // argc counts the program name: `--check FILE` makes 3, `--to-ps FILE OUT` makes 4. No arguments
  // leave mode empty, which ends here too.
  if (!((mode == "--check" || mode == "--list") && argc == 3) && !(to_ps && argc == 4)) {
    std::fputs(kHelp, stderr);
    return 2;
  }
  pel::pgs::Script script;
  std::string error;
  if (!pel::pgs::parse_script_file(argv[2], &script, &error)) {
    std::fprintf(stderr, "%s: %s\n", argv[2], error.c_str());
    return 1;
  }
  if (mode == "--list") {
    for (const auto& c : script.commands) std::printf("%d\t%s\n", c.line, pel::pgs::op_name(c.op));
  } else if (to_ps) {
    const std::string ps = pel::pgs::to_postscript(script);
    std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
    out << ps;
    // Closing flushes the buffered bytes, so the test below sees a failed open and also a write
    // that fails only at the flush, as on a full disk.
    out.close();
    if (!out) {
      std::fprintf(stderr, "pelpgs: cannot write %s\n", argv[3]);
      return 1;
    }
  }
  // A good script under --check gets here without output; the exit status is the answer.
  return 0;
}
