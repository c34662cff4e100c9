// pelplat boot [--list]
//   Carries out the renames and deletions that programs put off until the
//   machine starts again (MoveFileExW with MOVEFILE_DELAY_UNTIL_REBOOT), in
//   the order they were asked for, then clears the list. Meant for the
//   machine's start-up, before any printing program runs; it never restarts
//   anything itself. --list only prints the list.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "pelplat.h"
#include "platform/pendingrename.h"

int pelplat_boot(int argc, char** argv) {
  bool list = argc == 2 && std::strcmp(argv[1], "--list") == 0;
  if (argc > 2 || (argc == 2 && !list)) {
    std::fputs("usage: pelplat boot [--list]\n", stderr);
    return 64;
  }
  if (list) {
    std::vector<pel::PendingRename> ops;
    if (DWORD r = pel::pending_renames(ops)) return pelplat_fail("boot", r);
    for (const auto& op : ops) {
      if (op.to.empty())
        std::printf("delete %s\n", op.from.c_str());
      else
        std::printf("%s %s -> %s\n", op.replace ? "replace" : "rename", op.from.c_str(), op.to.c_str());
    }
    return 0;
  }
  std::vector<std::string> failures;
  if (DWORD r = pel::run_pending_renames(failures)) return pelplat_fail("boot", r);
  for (const auto& f : failures) std::fprintf(stderr, "pelplat: boot: %s\n", f.c_str());
  return failures.empty() ? 0 : 1;
}
