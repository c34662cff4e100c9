// Collects the PJL lines the writers hand to the header destination while
// a capture lives; without one the line goes on to the real writer.
#pragma once
#include <string>
#include <vector>

struct PDEV;

struct PjlCapture {
  std::vector<std::string> lines;
  PjlCapture() { current() = this; }
  ~PjlCapture() { current() = nullptr; }
  PjlCapture(const PjlCapture&) = delete;
  PjlCapture& operator=(const PjlCapture&) = delete;
  static PjlCapture*& current() {
    static PjlCapture* active = nullptr;
    return active;
  }
};

extern "C" int __real__Z16CtrlBnd_WritePjlP4PDEVPKc(PDEV* pdev, const char* text);
// Weak, so that more than one test file may carry this header.
extern "C" __attribute__((weak)) int __wrap__Z16CtrlBnd_WritePjlP4PDEVPKc(PDEV* pdev, const char* text) {
  if (PjlCapture* capture = PjlCapture::current()) {
    capture->lines.emplace_back(text ? text : "");
    return 1;
  }
  return __real__Z16CtrlBnd_WritePjlP4PDEVPKc(pdev, text);
}
