#include "app/commandline.h"

#include "platform/utf.h"

void CCommandLineInfoEx::ParseParam(std::u16string_view argument) {
  std::u16string_view key = argument;
  if (!key.empty() && (key.front() == u'/' || key.front() == u'-')) key.remove_prefix(1);

  struct Request {
    const char16_t* word;
    int startDlg, flow;
    BOOL supportTools;
  };
  static constexpr Request kRequests[] = {
      {u"REQUEST_DLG_LICENSE_AGREEMENT_ONE_CLICK", 3, 1, FALSE},
      {u"REQUEST_DLG_LICENSE_AGREEMENT_NONE", 3, 0, FALSE},
      {u"REQUEST_DLG_LICENSE_AGREEMENT_DRIVER", 3, 14, FALSE},
      {u"REQUEST_DLG_CHANGE_WIRELESS_SUPPORT_TOOLS", 10, 12, TRUE},
      {u"REQUEST_DLG_CHANGE_IP_SUPPORT_TOOLS", 10, 10, TRUE},
  };
  for (const Request& r : kRequests) {
    if (key == r.word) {
      values_.startDlg = r.startDlg;
      values_.flow = r.flow;
      if (r.supportTools) values_.supportToolsRequest = TRUE;
      return;
    }
  }
  if (key == u"s") {
    values_.silentMode = TRUE;
    values_.startDlg = 39;
    values_.flow = 8;
    return;
  }
  // Each value switch: its keyword first, then its pending value, in this
  // order, so a value equal to a later keyword still fills an earlier switch.
  struct Value {
    const char16_t* word;
    Pending slot;
    std::u16string WizardCommandLine::*field;
  };
  static constexpr Value kValues[] = {
      {u"mn", kModel, &WizardCommandLine::modelName},       {u"ip", kIp, &WizardCommandLine::ipAddress},
      {u"pn", kPort, &WizardCommandLine::portName},         {u"un", kUnc, &WizardCommandLine::uncPath},
      {u"dt", kDriverType, &WizardCommandLine::driverType}, {u"cm", kCommunity, &WizardCommandLine::communityName},
      {u"na", kName, &WizardCommandLine::printerName},      {u"l", kLog, &WizardCommandLine::logPath},
  };
  for (const Value& v : kValues) {
    if (v.slot == kDriverType && key == u"dp") {
      values_.defaultPrinter = TRUE;
      return;
    }
    if (key == v.word) {
      pending_[v.slot] = TRUE;
      return;
    }
    if (pending_[v.slot]) {
      values_.*v.field = std::u16string(argument);
      pending_[v.slot] = FALSE;
      return;
    }
  }
  values_.startDlg = 8;
}

void CCommandLineInfoEx::ParseArguments(int argc, const char* const* argv) {
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    std::u16string argument;
    // A text that is not UTF-8 is no keyword and no value.
    if (argv[i] == nullptr || !pel::utf8_to_utf16(argv[i], argument)) {
      values_.startDlg = 8;
      continue;
    }
    ParseParam(argument);
  }
}
