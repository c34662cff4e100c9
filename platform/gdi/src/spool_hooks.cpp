// The engine's default way to the spooler: the spooler library's own calls.
// Tests replace the table with fakes through GdiSetSpoolHooks.
#include <vector>

#include "platform/gdispool.h"
#include "platform/utf.h"
#include "platform/winspool.h"

namespace {

// A null pointer gives an empty string, so an optional field of a spooler record can be passed
// straight in.
std::string utf8_of(const WCHAR* s) {
  std::string out;
  if (s) pel::utf16_to_utf8(std::u16string_view(s), out);
  return out;
}

// A level-2 record of `get` into a buffer sized by its own size query.
template <class Get>
std::vector<BYTE> query(Get get) {
  // The first call has no buffer and is expected to fail, so its result is ignored; only the size
  // it leaves in needed counts.
  DWORD needed = 0;
  get(nullptr, 0, &needed);
  // Callers get an empty buffer both when no size comes back and when the second call fails, so
  // they need just one test.
  if (needed == 0) return {};
  // 8-byte aligned: the record holds pointers.
  std::vector<BYTE> buf(needed + 8);
  if (!get(buf.data(), needed, &needed)) return {};
  // The buffer stays eight bytes longer than the size asked for, so its size() is no measure of
  // the record.
  return buf;
}

}  // namespace

GdiSpoolHooks GdiDefaultSpoolHooks() {
  GdiSpoolHooks h;
  h.open_printer = [](const std::u16string& name, HANDLE* handle) -> BOOL {
    return OpenPrinterW(name.c_str(), handle, nullptr);
  };
  h.close_printer = [](HANDLE printer) -> BOOL { return ClosePrinter(printer); };
  h.driver_files = [](HANDLE printer, std::string* module_path, std::string* data_file) -> BOOL {
    std::vector<BYTE> buf = query([&](BYTE* p, DWORD cb, DWORD* need) {
      return GetPrinterDriverW(printer, nullptr, 2, p, cb, need);
    });
    if (buf.empty()) return FALSE;
    // The record's strings are reached through pointers that are good only while buf lives, so
    // both are copied out before the lambda returns.
    const auto* info = reinterpret_cast<const DRIVER_INFO_2W*>(buf.data());
    *module_path = utf8_of(info->pDriverPath);
    *data_file = utf8_of(info->pDataFile);
    // A driver without a data file still passes; one without a module path does not.
    return !module_path->empty();
  };
  h.default_devmode = [](HANDLE printer) -> std::vector<BYTE> {
    std::vector<BYTE> buf = query([&](BYTE* p, DWORD cb, DWORD* need) {
      return GetPrinterW(printer, 2, p, cb, need);
    });
    if (buf.empty()) return {};
    const DEVMODEW* dm = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data())->pDevMode;
    if (!dm || dm->dmSize < sizeof(DEVMODEW)) return {};
    const BYTE* p = reinterpret_cast<const BYTE*>(dm);
    // The driver's private bytes follow the public part: dmSize 220 with dmDriverExtra 100 copies
    // 320 bytes.
    return std::vector<BYTE>(p, p + dm->dmSize + dm->dmDriverExtra);
  };
  h.start_doc = [](HANDLE printer, const std::u16string& doc_name,
                   const std::u16string& output) -> DWORD {
    // DOC_INFO_1W takes writable strings, hence these copies, which last until StartDocPrinterW
    // has returned.
    std::u16string doc = doc_name, out = output, raw = u"RAW";
    // A null output name, not an empty one, stands for no output file.
    DOC_INFO_1W info{doc.data(), out.empty() ? nullptr : out.data(), raw.data()};
    return StartDocPrinterW(printer, 1, reinterpret_cast<LPBYTE>(&info));
  };
  h.start_page = [](HANDLE printer) -> BOOL { return StartPagePrinter(printer); };
  h.end_page = [](HANDLE printer) -> BOOL { return EndPagePrinter(printer); };
  h.write = [](HANDLE printer, const void* data, DWORD size, DWORD* written) -> BOOL {
    return WritePrinter(printer, const_cast<void*>(data), size, written);
  };
  h.end_doc = [](HANDLE printer) -> BOOL { return EndDocPrinter(printer); };
  h.abort_doc = [](HANDLE printer) -> BOOL { return AbortPrinter(printer); };
  h.document_event = [](HANDLE printer, PelGdiDc* dc, int event, ULONG cbIn, void* in, ULONG cbOut,
                        void* out) -> int { return DocumentEvent(printer, dc, event, cbIn, in, cbOut, out); };
  return h;
}
