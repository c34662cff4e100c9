// The yes/no questions. Only "Reboot the OS" is answered yet, from the
// restart state the installations and set-up runs leave; every other
// question answers no.
#include "protocol/communication.h"

namespace probe {

BOOL CCommunicationIml::Is(const WCHAR* request) {
  if (!request) return FALSE;
  CParamDeserializer parser;
  parser.SetFolder(iniFolder_);
  IsRequest is;
  if (!parser.XMLIs(std::u16string(request), is)) return FALSE;
  return is.question == 6 && restart_ != 0 ? TRUE : FALSE;
}

}  // namespace probe
