// Any bytes as an RTF file of the installation medium (the licence text),
// loaded into the wizard's rich edit box as the licence page loads it: the
// box takes what it can read, never more characters than the file has bytes, and a
// run appended after it lands at the end.
#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "pel_fuzz_folder.h"
#include "platform/present.h"
#include "platform/richedit.h"
#include "platform/utf.h"
#include "uxrichedit.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

struct Box {
  std::string folder;
  CWnd parent;
  UXStyle::CUXRichEdit rich;
  Box() {
    ::unsetenv("PEL_UI");
    pel_set_presenter(nullptr);
    folder = pel_fuzz::folder();
    check(parent.CreateEx(0, nullptr, u"licence", WS_POPUP, RECT{0, 0, 400, 300}, nullptr, 0));
    check(rich.CreateEx(0, RICHEDIT_CLASSW, u"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, RECT{0, 0, 380, 280}, &parent,
                        100));
  }
};

// The run's box, never destroyed: windows outliving the library's exit
// handlers would be torn down after them.
Box& box() {
  static Box* b = new Box;
  return *b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Box& b = box();
  const std::string path = b.folder + "/license_en.rtf";
  pel_fuzz::put(path, data, size);
  std::u16string wide;
  pel::utf8_to_utf16(path, wide);
  b.rich.SetWindowText(CString(u""));
  const int loaded = b.rich.LoadRtfFile(CString(wide.c_str()));
  check(loaded == 1 || loaded == -1);  // the file is there: read, or refused
  const std::u16string text = b.rich.GetWindowText().str();
  // A refused text leaves nothing behind.
  check(loaded == 1 || text.empty());
  check(static_cast<size_t>(GetWindowTextLengthW(b.rich.m_hWnd)) == text.size());
  // Each character comes from at least one byte; a line break may read back
  // with a carriage return the file did not have.
  check(static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char16_t c) { return c != u'\r'; })) <= size);
  b.rich.AppendText(CString(u"\r\nEnd."), RGB(0, 0, 255), TRUE, FALSE, TRUE);
  const std::u16string after = b.rich.GetWindowText().str();
  check(after.size() >= 4 && after.compare(after.size() - 4, 4, u"End.") == 0);
  return 0;
}
