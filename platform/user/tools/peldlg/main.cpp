// peldlg show FILE ID [--png OUT.png]: shows dialog template ID of a resource
// file (".res", or a ".rc" script compiled on the way) in a real window
// (PEL_UI=gtk) or writes its first frame as a PNG.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/present.h"
#include "platform/resitems.h"
#include "platform/winuser.h"
#include "rcparser.h"

namespace {

// Slurps the file unchanged in binary mode; `out` keeps its old value when the file cannot be
// opened.
bool read_file(const std::string& path, std::string& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  out = s.str();
  return true;
}

// Returning TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager. Only OK and
// Cancel clicks close the dialog, with the button's id as its result; everything else falls to
// default handling through FALSE.
INT_PTR preview_proc(HWND h, UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    EndDialog(h, LOWORD(wParam));
    return TRUE;
  }
  return FALSE;
}

// A dialog whose window would not fit a surface is refused before it is drawn.
bool fits(HWND d, long id) {
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  RECT r{};
  GetClientRect(d, &r);
  if (r.right <= kPelMaxSurfaceSide && r.bottom <= kPelMaxSurfaceSide) return true;
  std::fprintf(stderr, "peldlg: dialog %ld is %ld x %ld pixels, larger than the %d x %d a window may be\n", id,
               static_cast<long>(r.right), static_cast<long>(r.bottom), kPelMaxSurfaceSide, kPelMaxSurfaceSide);
  return false;
}

// Returns the exit status for bad arguments, so main can write `return usage()`; --help prints the
// same text to stdout but exits with 0.
int usage(FILE* out = stderr) {
  std::fprintf(out, "usage: peldlg show FILE.res|FILE.rc ID [--png OUT.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    usage(stdout);
    return 0;
  }
  if (argc != 4 && argc != 6) return usage();
  if (std::strcmp(argv[1], "show") != 0) return usage();
  std::string file = argv[2];
  char* end = nullptr;
  long id = std::strtol(argv[3], &end, 10);
  // The whole argument must be a decimal number: "12x" leaves `end` on the x and is refused. 65535
  // is the largest 16-bit resource id.
  if (!end || *end || id < 0 || id > 65535) return usage();
  std::string png;
  if (argc == 6) {
    if (std::strcmp(argv[4], "--png") != 0) return usage();
    png = argv[5];
  }
  std::string tempDir;
  if (file.size() > 3 && file.compare(file.size() - 3, 3, ".rc") == 0) {
    // A script: compiled into a private folder first.
    std::string script, res, error;
    if (!read_file(file, script)) {
      std::fprintf(stderr, "peldlg: cannot read %s\n", file.c_str());
      return 1;
    }
    // Files named in the script are read relative to its folder; a bare "a.rc" has an empty parent
    // path, hence the ".".
    std::string folder = std::filesystem::path(file).parent_path().string();
    if (folder.empty()) folder = ".";
    auto reader = [&folder](const std::string& n, std::string& out) { return read_file(folder + "/" + n, out); };
    if (!pel::rc::compile(script, reader, res, &error)) {
      std::fprintf(stderr, "%s:%s\n", file.c_str(), error.c_str());
      return 1;
    }
    const char* base = std::getenv("TMPDIR");
    std::string t = std::string(base && *base ? base : "/tmp") + "/peldlg-XXXXXX";
    // mkdtemp replaces the X's inside `t` itself, so `t` holds the real folder name only after
    // this call.
    if (!::mkdtemp(t.data())) {
      std::fprintf(stderr, "peldlg: no temporary folder\n");
      return 1;
    }
    tempDir = t;
    file = tempDir + "/preview.res";
    // The unnamed stream is closed at the end of this statement, so the data has reached the file
    // before it is loaded below.
    std::ofstream(file, std::ios::binary) << res;
  }
  // Messages name the file the user gave, not the temporary one compiled from it.
  std::string shown = tempDir.empty() ? file : argv[2];
  bool isRes = file.size() > 4 && file.compare(file.size() - 4, 4, ".res") == 0;
  if (isRes) {
    // The reader's own reason (line and cause) for a file it cannot take.
    pel::ResourceFile r;
    std::string error;
    pel::DialogTemplate t;
    const std::string* data = nullptr;
    if (r.load(file, &error)) {
      // An id that is not in the file leaves `error` empty on purpose to the check below; the
      // creation of the dialog further down then fails and reports it.
      data = r.find(pel::ResType::Dialog, static_cast<UINT>(id));
      if (data && !pel::decode_dialog(*data, t)) error = "dialog " + std::to_string(id) + " is damaged";
    }
    if (!error.empty()) {
      std::fprintf(stderr, "peldlg: %s: %s\n", shown.c_str(), error.c_str());
      if (!tempDir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(tempDir, ec);
      }
      return 1;
    }
    // A bare name is a file here, not a library to search for.
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(file, ec);
    if (!ec) file = full.string();
  }
  // The loader is given a module name in place of the resource file's: "/a/x.res" becomes
  // "/a/x.dll".
  std::string module = file.size() > 4 && file.compare(file.size() - 4, 4, ".res") == 0
                           ? file.substr(0, file.size() - 4) + ".dll"
                           : file;
  HMODULE m = LoadLibraryExA(module.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  int status = 0;
  if (!m) {
    std::fprintf(stderr, "peldlg: cannot open %s\n", shown.c_str());
    status = 1;
  } else if (!png.empty()) {
    HWND d = CreateDialogParamW(m, MAKEINTRESOURCEW(static_cast<UINT>(id)), nullptr, preview_proc, 0);
    PelFrame f;
    if (!d) {
      std::fprintf(stderr, "peldlg: no dialog %ld in %s\n", id, shown.c_str());
      status = 1;
    } else if (!fits(d, id)) {
      DestroyWindow(d);
      status = 1;
    } else {
      ShowWindow(d, SW_SHOW);
      pel_pump();
      if (!pel_render(d, f) || !pel_write_png(f, png)) {
        std::fprintf(stderr, "peldlg: cannot write %s\n", png.c_str());
        status = 1;
      }
      DestroyWindow(d);
    }
  } else if (HWND probe = CreateDialogParamW(m, MAKEINTRESOURCEW(static_cast<UINT>(id)), nullptr, preview_proc, 0);
             probe && !fits(probe, id)) {
    DestroyWindow(probe);
    status = 1;
  } else {
    // The probe exists only to be measured and goes away before the modal dialog opens. A null
    // probe also arrives here, and DialogBoxParamW then reports the failure with -1.
    if (probe) DestroyWindow(probe);
    INT_PTR r = DialogBoxParamW(m, MAKEINTRESOURCEW(static_cast<UINT>(id)), nullptr, preview_proc, 0);
    if (r == -1) {
      std::fprintf(stderr, "peldlg: dialog %ld could not be shown (PEL_UI=gtk shows it in a window)\n", id);
      status = 1;
    }
  }
  // The module is released before the temporary folder it was loaded from is deleted.
  if (m) FreeLibrary(m);
  if (!tempDir.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(tempDir, ec);
  }
  return status;
}
