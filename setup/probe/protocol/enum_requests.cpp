// The item list: Enum makes the selected printer scan for the access points
// it sees; GetFirst and GetNext hand them out one document at a time with
// the wizard's two calls, the size first and then the buffer.
#include "device/usb_connect_ex.h"
#include "documents/answer_documents.h"
#include "protocol/answer_buffer.h"
#include "protocol/communication.h"
#include "search/network_search.h"

namespace probe {

int CCommunicationIml::Enum(const WCHAR* request) {
  trace(u"%s start", u"CCommunicationIml::Enum");
  if (!request) return 0;
  CParamDeserializer parser;
  parser.SetTraceLog(&log_);
  parser.SetFolder(iniFolder_);
  int32_t code = 0;
  if (!parser.XMLEnum(std::u16string(request), code)) return 0;
  const DeviceEntry* device = SelectedDevice();
  if (!device) return -1;
  NetworkSearchEnvironment& env = SearchEnvironment();
  std::unique_ptr<IUsbConnection> usb = env.usb ? env.usb() : std::make_unique<CUSBConnectEx>(&log_);
  if (!items_.Scan(*usb, device->usbDevicePath, support_.supportWep == 1 ? TRUE : FALSE)) return -1;
  return static_cast<int>(items_.Entries().size());
}

BOOL CCommunicationIml::itemAnswer(const char16_t* name, bool endAfterCopy, WCHAR* buffer, DWORD bytes,
                                   DWORD* needed) {
  AccessPointInfo item{};
  const int32_t taken = items_.GetNextEntry(&item);
  if (taken < 0) {
    trace(u"%s end", name);
    return FALSE;
  }
  std::u16string document;
  BOOL copied = BuildAccessPointXml(item, document) ? ReturnAnswer(&document, buffer, bytes, needed) : FALSE;
  // The wizard asks with a null buffer first: the walk moves on only once an
  // item was handed out, so no access point is passed over.
  if (!copied) items_.SetPosition(taken);
  if (!copied || endAfterCopy) trace(u"%s end", name);
  return copied;
}

BOOL CCommunicationIml::GetFirst(WCHAR* buffer, DWORD bytes, DWORD* needed) {
  static const char16_t kName[] = u"CCommunicationIml::GetFirst";
  trace(u"%s start", kName);
  items_.SetPosition(0);
  return itemAnswer(kName, true, buffer, bytes, needed);
}

BOOL CCommunicationIml::GetNext(WCHAR* buffer, DWORD bytes, DWORD* needed) {
  static const char16_t kName[] = u"CCommunicationIml::GetNext";
  trace(u"%s start", kName);
  return itemAnswer(kName, false, buffer, bytes, needed);
}

}  // namespace probe
