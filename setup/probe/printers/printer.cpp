#include "printers/printer.h"

#include "platform/winmodule.h"

namespace probe {

CPrinter::CPrinter(std::u16string hostProgram) : hostProgram_(std::move(hostProgram)) {}

void CPrinter::SetTraceLog(CTraceLog* log) { info_.SetTraceLog(log); }

BOOL CPrinter::SetHelperFolder() {
  std::u16string program = hostProgram_;
  if (program.empty()) {
    WCHAR buffer[4096];
    DWORD n = GetModuleFileNameW(nullptr, buffer, 4096);
    if (n == 0 || n >= 4096) return FALSE;
    program.assign(buffer, n);
  }
  size_t cut = program.find_last_of(u"\\/");
  if (cut == std::u16string::npos) return FALSE;
  helperFolder_ = program.substr(0, cut + 1) + u"ComDLL\\SubDLL\\";
  return TRUE;
}

BOOL CPrinter::LoadModelFile(const std::u16string& path, const std::u16string& strip) {
  if (!SetHelperFolder()) return FALSE;
  info_.SetIniPath(path);
  info_.Load(strip);
  supportedObjectIds_.clear();
  for (const auto& [section, model] : info_.Models()) {
    supportedObjectIds_.push_back(model.oids[0]);
    for (size_t n = 1; n < model.oids.size(); ++n)
      if (!model.oids[n].empty()) supportedObjectIds_.push_back(model.oids[n]);
  }
  return TRUE;
}

}  // namespace probe
