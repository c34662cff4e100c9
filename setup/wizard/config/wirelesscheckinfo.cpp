/*
 * Zeroes both key strings on destruction, through a volatile pointer so the writes are kept.
 */
#include "config/wirelesscheckinfo.h"

namespace {
void Wipe(std::u16string& s) {
  volatile char16_t* p = s.data();
  for (size_t i = 0; i < s.size(); ++i) p[i] = u'\0';
}
}  // namespace

CWirelessCheckInfo::~CWirelessCheckInfo() {
  Wipe(strWEPKey);
  Wipe(strPassphrase);
}
