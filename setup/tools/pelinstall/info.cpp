/*
 * Prints what a printer plug-in answers about one device: yes/no questions first, then lists and
 * fax settings, then the access points. PrintInfo takes the model and addresses out of the
 * device's XML, wraps each question in an XML request, converts it to UTF-16 and passes it to the
 * functions in InfoCalls. Answers of unknown length are fetched in two calls and searched by
 * element path. The access points must be enumerated before the first one is fetched, and the
 * others follow in order.
 */
#include "info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/utf.h"
#include "request_text.h"

namespace {

std::u16string wide(const std::string& s) {
  std::u16string out;
  pel::utf8_to_utf16(s, out);
  return out;
}

std::string narrow(const WCHAR* s) {
  std::string out;
  pel::utf16_to_utf8(std::u16string(reinterpret_cast<const char16_t*>(s)), out);
  return out;
}

// The text of the first <NAME> below `path`'s elements, one after another;
// empty when one is missing.
std::string at(const std::string& xml, std::initializer_list<const char*> path) {
  size_t from = 0, end = xml.size();
  std::string last;
  for (const char* name : path) {
    const std::string open = std::string("<") + name + ">", close = std::string("</") + name + ">";
    const size_t b = xml.find(open, from);
    // Without the check against end, a missing child would be taken from a later element: a
    // country without a string would show the line type's.
    if (b == std::string::npos || b >= end) return {};
    const size_t e = xml.find(close, b);
    if (e == std::string::npos) return {};
    from = b + open.size();
    end = e;
    last = xml.substr(from, e - from);
  }
  // Unescaped only after the search, so an escaped < inside a value is never taken for a tag.
  return pelinstall::Unescaped(last);
}

// Only the title is escaped here. The body goes in as markup, so callers escape the values they
// put into it.
std::string request(const std::string& title, const std::string& body = "") {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + pelinstall::XmlText(title) + "</title>" + body + "</root>";
}

// The wizard's two calls: the size with a null buffer, then a buffer of
// that size and two bytes more.
bool twoCalls(const std::function<BOOL(WCHAR*, DWORD, DWORD*)>& call, std::string* xml, bool* answered) {
  DWORD needed = 0;
  call(nullptr, 0, &needed);
  // Returns before xml and answered are touched; they still hold the previous answer, so the
  // result has to be tested first.
  if (needed == 0) return false;
  // needed counts bytes: 10 gives six elements, the 12 bytes passed below. The zeros make the
  // buffer an empty string if the call writes nothing.
  std::vector<WCHAR> buffer(needed / 2 + 1, 0);
  DWORD again = 0;
  *answered = call(buffer.data(), needed + 2, &again) != 0;
  *xml = narrow(buffer.data());
  // Tells whether a document came, while answered tells whether the call succeeded. The fax
  // settings need both: a document from a failed call holds the defaults.
  return !xml->empty();
}

const char* yesNo(BOOL b) { return b ? "yes" : "no"; }

std::string items(const std::string& xml) {
  const std::string count = at(xml, {"info_number"});
  std::string out;
  const int n = count.empty() ? 0 : std::atoi(count.c_str());
  // The 1000 limits the output if the reported count is absurd. An entry that is missing still
  // takes its place, as an empty text between commas.
  for (int i = 0; i < n && i < 1000; ++i) {
    const std::string name = "data_" + std::to_string(i);
    if (i) out += ", ";
    out += at(xml, {name.c_str(), "string"});
  }
  return n == 0 ? "none" : out;
}

}  // namespace

int PrintInfo(const InfoCalls& calls, const std::string& device) {
  const std::string model = at(device, {"model"}), ipv4 = at(device, {"ip", "string"}),
                    ipv6 = at(device, {"ipv6", "string"}), usbPort = at(device, {"usb_port_name", "string"});
  const auto is = [&](const std::string& title, const std::string& body = "") {
    const std::u16string r = wide(request(title, body));
    std::printf("Is \"%s\": %s\n", title.c_str(), yesNo(calls.is(r.c_str())));
  };
  is("WLAN option", "<ipv4_address>" + pelinstall::XmlText(ipv4) + "</ipv4_address><ipv6_address>" + pelinstall::XmlText(ipv6) +
                        "</ipv6_address><usb_port_name>" + pelinstall::XmlText(usbPort) + "</usb_port_name>");
  is("WPS-PBC button", "<wps-pbc_button><model>" + pelinstall::XmlText(model) + "</model></wps-pbc_button>");
  is("WLAN icon on the panel", "<wlan_icon_on_the_panel><model>" + pelinstall::XmlText(model) + "</model></wlan_icon_on_the_panel>");
  is("Reboot the OS");

  const auto get = [&](const std::string& title, std::string* xml, bool* answered) {
    const std::u16string r = wide(request(title));
    return twoCalls([&](WCHAR* b, DWORD n, DWORD* need) { return calls.get(r.c_str(), b, n, need); }, xml, answered);
  };
  std::string xml;
  bool answered = false;
  std::printf("Get \"PDL List\": %s\n", get("PDL List", &xml, &answered) && answered ? items(xml).c_str() : "no answer");
  if (get("Current Fax Settings", &xml, &answered)) {
    std::printf("Get \"Current Fax Settings\": %s\n", answered ? "the printer's own" : "the defaults (not the printer's)");
    // Prints the text and, when there is one, its code in brackets, as in "JAPAN (122)". An empty
    // value path leaves the brackets out.
    const auto field = [&](const char* label, std::initializer_list<const char*> text,
                           std::initializer_list<const char*> value) {
      const std::string v = value.size() ? at(xml, value) : std::string();
      std::printf("  %s: %s%s\n", label, at(xml, text).c_str(), v.empty() ? "" : (" (" + v + ")").c_str());
    };
    field("country", {"fax_settings", "country", "string"}, {"fax_settings", "country", "value"});
    field("line type", {"fax_settings", "line_type", "string"}, {"fax_settings", "line_type", "value"});
    field("tone/pulse", {"fax_settings", "tone_palse", "string"}, {"fax_settings", "tone_palse", "value"});
    field("receive mode", {"fax_settings", "receive_mode", "mode", "string"},
          {"fax_settings", "receive_mode", "mode", "value"});
    field("DRPD pattern", {"fax_settings", "receive_mode", "drpd_pattern", "string"},
          {"fax_settings", "receive_mode", "drpd_pattern", "value"});
    field("header name", {"fax_settings", "header_name", "string"}, {});
    field("fax number", {"fax_settings", "fax_number", "string"}, {});
  } else {
    std::printf("Get \"Current Fax Settings\": no answer\n");
  }
  std::printf("Get \"Fax Country List\": %s\n",
              get("Fax Country List", &xml, &answered) && answered ? items(xml).c_str() : "no answer");

  const std::u16string list = wide(request("Access Point List"));
  const int count = calls.enumItems(list.c_str());
  if (count < 0) {
    std::printf("Enum \"Access Point List\": -1 (the printer did not list access points over USB)\n");
    return 0;
  }
  std::printf("Enum \"Access Point List\": %d\n", count);
  bool first = true;
  // Asks for one item more than announced, so the list ends when the calls run out and not at the
  // count: with 2 items the third request should end the loop.
  for (int n = 1; n <= count + 1; ++n) {
    // Each item is requested twice, for its size and then its text, so the size request must not
    // move on to the next item.
    const bool got = twoCalls(first ? calls.getFirst : calls.getNext, &xml, &answered) && answered;
    first = false;
    if (!got) break;
    std::printf("  %d: SSID \"%s\", channel %s, signal %s, security %s\n", n, at(xml, {"data_0", "string"}).c_str(),
                at(xml, {"data_1", "value"}).c_str(), at(xml, {"data_2", "value"}).c_str(),
                at(xml, {"data_3", "string"}).c_str());
  }
  return 0;
}
