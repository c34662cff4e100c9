// pelplat: the platform layer's machine state from the command line.
#include "pelplat.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/winerror.h"
#include "platform/winsvc.h"

namespace {

// Answers 64, the status for wrong use, so a caller can return the call itself. Asked-for help
// passes stdout and ignores the answer.
int usage(FILE* out = stderr) {
  std::fputs(
      "usage: pelplat reg get KEY [NAME]\n"
      "       pelplat reg set KEY NAME TYPE DATA\n"
      "       pelplat reg delete KEY [NAME]\n"
      "       pelplat reg list KEY\n"
      "       pelplat reg export [KEY]\n"
      "       pelplat keys init [--force] | keys import KIND FILE.pem | keys seal (secret on stdin)\n"
      "       pelplat strings MODULE ID\n"
      "       pelplat cp FROM TO   (code-page filter, stdin to stdout)\n"
      "       pelplat boot [--list]   (renames put off until start-up)\n"
      "       pelplat version | admin\n"
      "       pelplat svc list | svc start NAME | svc stop NAME\n"
      "KEY is HKLM\\path or HKCU\\path; an empty NAME is the unnamed value.\n",
      out);
  return 64;
}

// Texts are worded for what a code means in this tool, not in general: ERROR_INVALID_HANDLE reads
// "unknown key", and ERROR_INVALID_DATA speaks of the list of pending renames whichever command
// reports it. A command that starts to return one of these codes for another reason needs the
// wording checked.
const char* error_text(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND: return "not found";
    case ERROR_PATH_NOT_FOUND: return "folder not found";
    case ERROR_ACCESS_DENIED: return "access denied";
    case ERROR_INVALID_HANDLE: return "unknown key";
    case ERROR_INVALID_PARAMETER: return "invalid argument";
    case ERROR_BAD_FORMAT: return "malformed file";
    case ERROR_INVALID_DATA: return "the list of pending renames is damaged; it was left as it is";
    case ERROR_MOD_NOT_FOUND: return "module not found";
    case ERROR_BADDB: return "the hive file is damaged; it was left as it is";
    case ERROR_CANTREAD: return "cannot read the hive file";
    case ERROR_CANTWRITE: return "cannot write the hive file";
    case ERROR_KEY_DELETED: return "the key was deleted";
    case ERROR_RESOURCE_NAME_NOT_FOUND: return "no such string";
    case ERROR_RESOURCE_DATA_NOT_FOUND: return "the module has no resource file";
    case ERROR_SERVICE_DOES_NOT_EXIST: return "no such service";
    case ERROR_DEPENDENT_SERVICES_RUNNING: return "services that depend on it are running";
    case ERROR_SERVICE_DEPENDENCY_FAIL: return "a service it needs is not running";
    case ERROR_SERVICE_ALREADY_RUNNING: return "already running";
    case ERROR_SERVICE_NOT_ACTIVE: return "not running";
    case ERROR_SERVICE_SPECIFIC_ERROR: return "the service failed to start";
    case ERROR_SERVICE_STATE_DAMAGED: return "the service's state file is damaged; it was left as it is";
    // Little is lost for a code without a text, as pelplat_fail prints the number too.
    default: return "failed";
  }
}

}  // namespace

// Always answers 1, so command groups can print the message and leave with the failure status in
// one return statement.
int pelplat_fail(const char* what, unsigned long code) {
  std::fprintf(stderr, "pelplat: %s: %s (error %lu)\n", what, error_text(code), code);
  return 1;
}

// Picks the command group by an exact, case-sensitive match and returns its answer as the exit
// status. The arguments are shifted by one, so a group finds its own name in argv[0]: "pelplat reg
// list HKLM" arrives at pelplat_reg as argc 3 with "reg", "list", "HKLM".
int main(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string group = argv[1];
  if (group == "reg") return pelplat_reg(argc - 1, argv + 1);
  if (group == "strings") return pelplat_strings(argc - 1, argv + 1);
  if (group == "cp") return pelplat_cp(argc - 1, argv + 1);
  if (group == "keys") return pelplat_keys(argc - 1, argv + 1);
  if (group == "boot") return pelplat_boot(argc - 1, argv + 1);
  if (group == "version") return pelplat_version(argc - 1, argv + 1);
  if (group == "admin") return pelplat_admin(argc - 1, argv + 1);
  if (group == "svc") return pelplat_svc(argc - 1, argv + 1);
  // Help that was asked for is a success on stdout; an unknown group gets the same text on stderr
  // with 64.
  if (group == "-h" || group == "--help" || group == "help") {
    usage(stdout);
    return 0;
  }
  return usage();
}
