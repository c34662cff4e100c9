// Is and Get through the communication object over a medium of the test's
// own, with printers on the network and on USB that answer PJL by address
// and by device path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fakes/recording_services.h"
#include "probe_test_util.h"
#include "protocol/communication.h"
#include "root_env.h"
#include "platform/wintime.h"
#include "search/network_search.h"
#include "temp_dir.h"

namespace questions_test {

using namespace probe;
using namespace probe::testutil;
using probe::fakes::narrow;

// Drives the communication object with XML requests and checks its yes-or-no answers, its
// documents and its item walk. A test builds a Medium, which writes the setting and model files,
// initialises the object and puts fake connections into the shared SearchEnvironment(). It then
// calls search() to fill the device list, select() to choose a target, and asks. The fakes answer
// from the maps in Printers and record each exchange there, so a test can change a printer's
// replies between two requests.
std::u16string doc(const std::u16string& title, const std::u16string& body = u"") {
  return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?><root><title>" + title + u"</title>" + body + u"</root>";
}

// Printers that answer by address (network) and by device path (USB); every
// exchange is recorded as "net ADDRESS" or "usb PATH".
struct Printers {
  // A printer missing from its map does not answer at all, and the exchange fails. One that is
  // present with lines that do not fit the command still counts as reached, with empty replies.
  std::map<std::u16string, std::vector<std::u16string>> byAddress, byPath;
  // Filled before the lookup, so an exchange with a printer that does not answer is recorded as
  // well.
  std::vector<std::string> asked;
};

// Keeps nothing but the pointer to the shared Printers. The environment's factory makes a new
// object per call, and the replies and the record must outlive each of them.
class AddressedNet : public INetConnection {
 public:
  explicit AddressedNet(Printers* p) : p_(p) {}
  // The command is ignored here: the caller gets the printer's whole list of lines. Only the batch
  // form below matches a reply to its command.
  bool SendCommand(const std::u16string& address, const std::u16string&, std::vector<std::u16string>* out) override {
    p_->asked.push_back("net " + narrow(address));
    auto f = p_->byAddress.find(address);
    if (f == p_->byAddress.end()) return false;
    *out = f->second;
    return true;
  }
  bool SendCommands(const std::u16string& address, PjlCommandBatch* batch) override {
    p_->asked.push_back("net " + narrow(address));
    auto f = p_->byAddress.find(address);
    if (f == p_->byAddress.end()) return false;
    // Each command is matched on its own. One without a matching line gets an empty reply list,
    // and the batch as a whole still succeeds.
    for (PjlBatchEntry& e : *batch) e.replies = answer(f->second, e.command);
    return true;
  }
  bool SendOnly(const std::u16string&, const std::u16string&) override { return false; }
  int32_t CheckConnection(const std::u16string&) override { return 2; }
  int32_t Discover(int32_t, std::vector<NetSearchHit>*) override { return 0; }
  // "KEY=VALUE" lines answer "@PJL DINQUIRE KEY".
  static std::vector<std::u16string> answer(const std::vector<std::u16string>& lines, const std::u16string& command) {
    for (const std::u16string& l : lines) {
      const size_t eq = l.find(u'=');
      // The whole command must match, line end included. With the line "FAX_SET_COUNTRY=GERMANY",
      // the command "@PJL DINQUIRE FAX_SET_COUNTRY" plus CR LF is answered "GERMANY". A line
      // without an equals sign, such as "WLAN", can never answer an inquiry.
      if (eq != std::u16string::npos && command == u"@PJL DINQUIRE " + l.substr(0, eq) + u"\r\n")
        return {l.substr(eq + 1)};
    }
    return {};
  }

 private:
  Printers* p_;
};

class PathUsb : public IUsbConnection {
 public:
  explicit PathUsb(Printers* p) : p_(p) {}
  bool Enumerate(std::vector<UsbDeviceRecord>*) override { return false; }
  std::u16string GetModelName(const std::u16string&) override { return {}; }
  bool GetDeviceId(const std::u16string&, std::u16string*) override { return false; }
  // A caller may pass a batch, a plain output list, both or neither; each is filled only when its
  // pointer is set.
  bool SendCommand(const std::u16string& path, const std::u16string& command, PjlCommandBatch* batch, uint32_t,
                   uint32_t, std::vector<std::u16string>* out) override {
    p_->asked.push_back("usb " + narrow(path));
    auto f = p_->byPath.find(path);
    if (f == p_->byPath.end()) return false;
    // In a batch, an inquiry gets the value of its own key, while any other command gets all lines
    // of the printer. That second way lets one map entry serve a multi-line reply such as an
    // access point scan.
    if (batch)
      for (PjlBatchEntry& e : *batch)
        e.replies = e.command.rfind(u"@PJL DINQUIRE", 0) == 0 ? AddressedNet::answer(f->second, e.command) : f->second;
    if (out) *out = f->second;
    (void)command;
    return true;
  }
  bool SendOnly(const std::u16string&, const std::u16string&) override { return false; }

 private:
  Printers* p_;
};

// Must stay the last part before CHECK_WLSTICK in the setting file: it opens the [Wireless
// Setting] section and the constructor appends that key to it. WEP is off here, and the last test
// replaces that very text.
const char kWireless[] =
    "[Wireless Setting]\nCHECK_WPS_PBC=ON\nCHECK_WLAN_ICON=OFF\nAP_USB_DISCOVERY=OFF\nCHECK_WIRELESS_SETTING=OFF\n"
    "SUPPORT_PROTOCOL_WEP=OFF\n";

struct Medium {
  // Declared first because the initialiser of the medium path calls env.dir(), and members are
  // initialised in the order of their declaration.
  RootEnv env;
  std::string medium = env.dir() / "medium";
  std::unique_ptr<CCommunicationIml> comm;
  Printers printers;
  // The text in `extra` lands after the [Logging] keys, so it has to open a section of its own
  // unless its keys belong to that one.
  explicit Medium(const std::string& wlStick = "ON", const std::string& extra = "") {
    std::filesystem::create_directories(medium + "/setup/ComDLL/SubDLL");
    std::filesystem::create_directories(env.root() + "/config");
    // The counts that the tests expect come from here. For example, FAX_LINE_TYPE=1,2 gives a list
    // of two and FAX_COUNTRY_NUM=3 a list of three. The files are written before the object is
    // made, so that they are in place for Initialize().
    writeFile(medium + "/setup/ComDLL/pelprobe.ini",
              "[Common]\nDEFAULT_PREFIX=pel\n[Setting]\nMODEL_NAME_NUM=2\nMODEL_NAME_0=XY-100\nMODEL_NAME_1=XY-200\n"
              "SUPPORT_MANUFACTURER=Corvane\n[General Setting]\nSUPPORT_CONNECTIONTYPE=USB,NET\n"
              "SUPPORT_FEATURE=IP,Wireless,FAX,Panel\nNET_TYPE=WIRED\n[USB Prn Search]\nLOCATION_INFO_NUM=1\n"
              "LOCATION_INFO_0=Port_#0009\nUSB_ID_NUM=1\nUSB_ID_0=\"XY-100\"\n[Net Prn Search]\nSYSOBJECTID_NUM=1\n"
              "SYSOBJECTID_0=1.2.3\n[Check IP Setting]\nSUPPORT_IP_COMPARE=NONE\nSUPPORT_CONNECT_TEST=MUSBWL\n"
              "CONNECTTEST_INTERVAL=5\n" + std::string(kWireless) + "CHECK_WLSTICK=" + wlStick +
                  "\n[Panel Language Setting]\nSUPPORT_PANEL_LANG_NUM=2\nPANEL_LANG_0=1033\nPANEL_LANG_1=1041\n"
                  "[Fax Setting]\nFAX_COUNTRY_NUM=3\nCOUNTRY_0=244\nCOUNTRY_1=122\nCOUNTRY_2=94\nFAX_COUNTRY_DEFAULT=244\n"
                  "FAX_LINE_TYPE=1,2\nFAX_TONE_PULSE=1,2,3\nFAX_RECIEVE_MODE=1,2,5\nFAX_DRPD_PATTERN=1,4\n"
                  "[LANGUAGE]\nlan1=1033\n[Logging]\nLogEnabled=ON\nLogFile=trace.log\n" + extra);
    // The three models share one object id but differ in their PDL lines, so a PDL answer shows
    // which model it was taken from. The names also differ from MODEL_NAME_0 and MODEL_NAME_1
    // above, which carry no manufacturer; that tells the two sources of the model list apart.
    writeFile(medium + "/pelmn.ini",
              "[Setting]\nPrinter=A,B,U\nA=Corvane XY-100\nB=Corvane XY-200\nU=Corvane XY-900\n"
              "[Corvane XY-100]\nOID_PRINTER=1.2.3\nPDL=PCL,PS_MONO\nPCL=Corvane XY-100 PCL\nPS_MONO=Corvane XY-100 PS\n"
              "[Corvane XY-200]\nOID_PRINTER=1.2.3\nPDL=TIFF\nTIFF=Corvane XY-200\n"
              "[Corvane XY-900]\nOID_PRINTER=1.2.3\nPDL=UFAX\nUFAX=Corvane XY-900 Fax\n");
    // The model file that answers once the language 0x0411 is set. Its single model occurs nowhere
    // else, so the switch shows in the model list.
    writeFile(medium + "/peljp.ini",
              "[Setting]\nPrinter=J\nJ=Corvane XY-J\n[Corvane XY-J]\nOID_PRINTER=1.2.3\nPDL=HB\nHB=Corvane XY-J\n");
    comm = std::make_unique<CCommunicationIml>(u16(medium + "/setup/ComDLL/pelprobe.so"),
                                               u16(medium + "/setup/pelinstall"));
    EXPECT_TRUE(comm->Initialize());
    NetworkSearchEnvironment& e = SearchEnvironment();
    // The environment is shared state, so it is cleared before the fakes go in. A test that wants
    // a further hook, such as deviceCommands, must set it after building its Medium, or this line
    // would drop it.
    e = {};
    e.libraryPath = [this](const CPrinter&) { return u16(medium + "/none.so"); };
    e.hasIpv6 = [] { return false; };
    e.broadcastAddresses = [] { return std::vector<std::u16string>{}; };
    e.scopeIds = [] { return std::vector<std::u16string>{}; };
    e.networkDiscoveryAllowed = [] { return TRUE; };
    e.disableBidi = [](const std::u16string&, uint32_t, std::vector<std::u16string>*) {};
    // The hooks capture `this` and hand out pointers to the printers member, so a Medium has to
    // stay where it was built while they are in place.
    e.connection = [this]() -> std::unique_ptr<INetConnection> { return std::make_unique<AddressedNet>(&printers); };
    e.usb = [this]() -> std::unique_ptr<IUsbConnection> { return std::make_unique<PathUsb>(&printers); };
  }
  // Takes the hooks out before the members they refer to are destroyed.
  ~Medium() { SearchEnvironment() = {}; }

  // A search of the kind that finds nothing itself; the entries are the test's.
  void search(const std::u16string& title, std::vector<DeviceEntry> entries) {
    // This call comes first because it decides the kind of search that later questions depend on:
    // the same entries compare by address after "Network Connection" and by USB port name after
    // "Network Connection Include WSD". Filling the list earlier would leave it open to whatever
    // the search puts there.
    comm->EnumTarget(doc(title).c_str());
    auto& list = const_cast<std::vector<DeviceEntry>&>(comm->FoundDevices());
    list = std::move(entries);
  }
  BOOL select(const DeviceEntry& e) {
    std::u16string mac;
    // The entry holds the address without separators, the request needs colons: "0000A1000001"
    // becomes "00:00:A1:00:00:01". For a USB entry the text is empty, the loop does not run and
    // the element stays empty.
    for (size_t i = 0; i < e.macAddress.size(); i += 2) mac += (i ? u":" : u"") + e.macAddress.substr(i, 2);
    const std::u16string d = doc(u"", u"<device><model>" + e.modelName + u"</model><mac><string>" + mac +
                                          u"</string></mac><ip><string>" + e.ipv4Address + u"</string></ip></device>");
    return comm->SetTarget(d.c_str(), nullptr, 0, nullptr);
  }
  BOOL is(const std::u16string& title, const std::u16string& body = u"") { return comm->Is(doc(title, body).c_str()); }
  // Get the wizard's way: the size with a null buffer, then a buffer of the
  // size and two bytes more. `text` gets what was copied.
  BOOL get(const std::u16string& title, std::string* text = nullptr, const std::u16string& body = u"") {
    const std::u16string request = doc(title, body);
    DWORD needed = 0;
    EXPECT_FALSE(comm->Get(request.c_str(), nullptr, 0, &needed));
    // A size of zero means that there is no document, so no second call is made and `text` keeps
    // its former value.
    if (needed == 0) return FALSE;
    // One unit more than the document needs, set to zero, so that the copied text ends. A size of
    // 100 bytes gives 51 units, which are the 102 bytes passed as needed + 2.
    std::vector<WCHAR> buffer(needed / 2 + 1, 0);
    DWORD again = 0;
    const BOOL ok = comm->Get(request.c_str(), buffer.data(), needed + 2, &again);
    // Copied whatever the result was, because Get can write a document and still return FALSE. The
    // fax test relies on this to read the default values.
    if (text) *text = narrow(reinterpret_cast<const char16_t*>(buffer.data()));
    return ok;
  }
};

DeviceEntry network(const std::u16string& ipv4, const std::u16string& mac, const std::u16string& model = u"Corvane XY-100") {
  DeviceEntry e;
  e.connection = 2;
  e.ipv4Address = ipv4;
  e.macAddress = mac;
  e.modelName = model;
  return e;
}

// Address and MAC stay at their defaults. The port number is what a request's port name is matched
// with: "USB001" finds the entry with port 1.
DeviceEntry usb(int32_t port, const std::u16string& path) {
  DeviceEntry e;
  e.connection = 1;
  e.usbPort = port;
  e.usbDevicePath = path;
  e.modelName = u"Corvane XY-100";
  return e;
}

// Both elements are present in every request and the one not in use is empty. A case can therefore
// give an address to a search that compares port names and expect no match.
std::u16string wlanRequest(const std::u16string& ipv4, const std::u16string& usbPort = u"") {
  return u"<ipv4_address>" + ipv4 + u"</ipv4_address><usb_port_name>" + usbPort + u"</usb_port_name>";
}

TEST(IsRequest, SeventeenQuestions) {
  struct Case {
    const char* name;
    std::string wlStick;
    std::u16string search;  // the EnumTarget title
    std::vector<DeviceEntry> entries;
    int select;  // index of the entry SetTarget chooses, -1 none
    std::u16string title, body;
    BOOL answer;
    // An empty list is a check too: the question has to be answered without reaching a printer.
    std::vector<std::string> asked;
    std::vector<int32_t> marks;  // selected flags after the question
  };
  const std::u16string wlan = u"WLAN option";
  // The pair differs in what it answers: the loop below gives the first a "WLAN" line and the
  // second only "MPC". The same question is therefore TRUE for one and FALSE for the other.
  const std::vector<DeviceEntry> two = {network(u"192.168.1.20", u"0000A1000001"), network(u"192.168.1.30", u"0000A1000002")};
  const Case cases[] = {
      {"a WLAN printer asked by its address, nothing selected", "ON", u"Network Connection", two, -1, wlan,
       wlanRequest(u"192.168.1.20"), TRUE, {"net 192.168.1.20"}, {0, 0}},
      {"a printer without the option, nothing selected", "ON", u"Network Connection", two, -1, wlan,
       wlanRequest(u"192.168.1.30"), FALSE, {"net 192.168.1.30"}, {0, 0}},
      {"192.168.1.020 is not the entry's text: no ask", "ON", u"Network Connection", two, 0, wlan,
       wlanRequest(u"192.168.1.020"), FALSE, {}, {1, 0}},
      {"CHECK_WLSTICK off and a selected device: TRUE without the option", "OFF", u"Network Connection", two, 1, wlan,
       wlanRequest(u"192.168.1.30"), TRUE, {"net 192.168.1.30"}, {0, 1}},
      {"after Include WSD entries compare by USB port name", "ON", u"Network Connection Include WSD", two, -1, wlan,
       wlanRequest(u"192.168.1.20"), FALSE, {}, {0, 0}},
      {"two entries of one address are both marked", "ON", u"Network Connection",
       {network(u"192.168.1.20", u"0000A1000001"), network(u"192.168.1.20", u"0000A1000001"),
        network(u"192.168.1.30", u"0000A1000002")},
       0, wlan, wlanRequest(u"192.168.1.20"), TRUE, {"net 192.168.1.20", "net 192.168.1.20"}, {1, 1, 0}},
      {"USB001 is the entry with port 1", "ON", u"USB Connection", {usb(1, u"/dev/usb/lp0"), usb(2, u"/dev/usb/lp1")}, 0,
       wlan, wlanRequest(u"", u"USB001"), TRUE, {"usb /dev/usb/lp0"}, {1, 0}},
      {"WPS-PBC with the manufacturer", "ON", u"Network Connection", two, -1, u"WPS-PBC button",
       u"<wps-pbc_button><model>corvane xy-200</model></wps-pbc_button>", TRUE, {}, {0, 0}},
      {"WPS-PBC with the model alone", "ON", u"Network Connection", two, -1, u"WPS-PBC button",
       u"<wps-pbc_button><model>XY-200</model></wps-pbc_button>", FALSE, {}, {0, 0}},
      {"WLAN icon switched off", "ON", u"Network Connection", two, -1, u"WLAN icon on the panel",
       u"<wlan_icon_on_the_panel><model>Corvane XY-100</model></wlan_icon_on_the_panel>", FALSE, {}, {0, 0}},
      {"WLAN check after a Wi-Fi set-up search", "ON", u"USB Connection for Wi-Fi Setup", {usb(1, u"/dev/usb/lp0")}, -1,
       u"WLAN check function", u"", TRUE, {}, {0}},
      {"WLAN check after a USB search", "ON", u"USB Connection", {usb(1, u"/dev/usb/lp0")}, -1, u"WLAN check function",
       u"", FALSE, {}, {0}},
      {"Reboot the device", "ON", u"Network Connection", two, -1, u"Reboot the device", u"", FALSE, {}, {0, 0}},
      {"Reboot the OS before any installation", "ON", u"Network Connection", two, -1, u"Reboot the OS", u"", FALSE, {},
       {0, 0}},
      {"no older printer driver installed", "ON", u"Network Connection", two, -1, u"Exist older printer driver",
       u"<exist_older_printer_driver><model>Corvane XY-100</model><connection>USB Connection</connection>"
       u"</exist_older_printer_driver>",
       FALSE, {}, {0, 0}},
      {"no older scanner driver installed", "ON", u"Network Connection", two, -1, u"Exist older scanner driver",
       u"<exist_older_scanner_driver><model>Corvane XY-100</model><connection>Network Connection</connection>"
       u"</exist_older_scanner_driver>",
       FALSE, {}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new Medium for each case, so that neither the record of exchanges nor the selected flags
    // of one case reach the next.
    Medium m(c.wlStick);
    m.printers.byAddress = {{u"192.168.1.20", {u"MPC", u"WLAN"}}, {u"192.168.1.30", {u"MPC"}}};
    // Only the first USB path answers. An exchange with /dev/usb/lp1 would fail and would also
    // show up in the record.
    m.printers.byPath = {{u"/dev/usb/lp0", {u"WLAN"}}};
    m.search(c.search, c.entries);
    if (c.select >= 0) {
      ASSERT_TRUE(m.select(c.entries[static_cast<size_t>(c.select)]));
    }
    EXPECT_EQ(m.is(c.title, c.body), c.answer);
    EXPECT_EQ(m.printers.asked, c.asked);
    std::vector<int32_t> marks;
    // The flags are read in list order after the question, which shows that asking about an entry
    // does not select it. With two entries of one address, selecting the first marks both, so the
    // flags are 1, 1, 0.
    for (const DeviceEntry& e : m.comm->FoundDevices()) marks.push_back(e.selected);
    EXPECT_EQ(marks, c.marks);
  }
  // The nine questions of the other page-description drivers: FALSE.
  Medium m;
  for (const char16_t* kind : {u"pcl", u"art_ex", u"vpdl", u"fax", u"ps", u"ps_j2", u"ps_h2", u"pcl_v4", u"ps_h3"}) {
    SCOPED_TRACE(narrow(kind));
    // Only the title changes from kind to kind; the body keeps the element name of the plain
    // printer question.
    EXPECT_FALSE(m.is(u"Exist older " + std::u16string(kind) + u" printer driver",
                      u"<exist_older_printer_driver><model>Corvane XY-100</model><connection>USB Connection"
                      u"</connection></exist_older_printer_driver>"));
  }
  // An unknown title and a null request are answered FALSE like a real "no", so the caller cannot
  // tell them apart by the result.
  EXPECT_FALSE(m.is(u"No such question"));
  EXPECT_FALSE(m.comm->Is(nullptr));
}

}  // namespace questions_test

namespace questions_test {

// The pre-wireless trial as a printer plays it: each status query takes the
// next (connect, error) pair, the last one repeating.
struct Trial {
  // Shared by pointer with the command objects, so the sequence goes on when a new command object
  // is made. It has to be refilled before a second run.
  std::deque<std::pair<uint8_t, uint8_t>> states;
};

// Replaces the status query alone; the other device commands keep the behaviour of the recording
// base class.
class TrialCommands : public fakes::RecordingDeviceCommands {
 public:
  TrialCommands(Trial* t, fakes::CallList* calls) : RecordingDeviceCommands(calls), t_(t) {}
  int32_t QueryPreWirelessStatus(const std::u16string&, uint8_t* connect, uint8_t* error) override {
    // Without a scripted state the query fails with a value other than 0 and leaves both outputs
    // alone. The test also keeps front() from being called on an empty queue.
    if (t_->states.empty()) return 3;
    *connect = t_->states.front().first;
    *error = t_->states.front().second;
    // The last pair is never removed, so a trial can be asked for longer than the script runs.
    // With the pairs (1, 0) and (1, 3), the first query sees error 0 and every later one error 3.
    if (t_->states.size() > 1) t_->states.pop_front();
    return 0;
  }

 private:
  Trial* t_;
};

std::string xpath(const std::string& document, const std::string& path) {
  TempDir dir;
  const std::string file = dir / "answer.xml";
  writeFile(file, document);
  bool ok = false;
  std::string out = run("xmllint --xpath " + shellWord(path) + " " + file + " 2>/dev/null", &ok);
  // xmllint ends its output with a line break, which would make each comparison fail.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  // The marker stands for a failed command, for example a text that is not XML. A node that is
  // merely absent gives an empty string through string() or concat(), so the expected values below
  // can show a missing item as nothing between two bars.
  return ok ? out : "<none>";
}

TEST(GetRequest, ListDocuments) {
  Medium m;
  struct Case {
    std::u16string title;
    const char* golden;  // empty: checked by xmllint only
    const char* count;
    const char* firstString;
  } cases[] = {
      {u"Wireless Protocol List",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><root>    <info_type>list</info_type>    "
       "<info_number>3</info_number>    <data_0>    <string>open</string>    <id>1</id></data_0><data_1>    <string>"
       "WPA-PSK-AES</string>    <id>3</id></data_1><data_2>    <string>Mixed Mode-PSK</string>    <id>4</id></data_2>"
       "</root>",
       "3", "open"},
      {u"Panel Language List", "", "2", "ENGLISH"},
      {u"IP Mode List", "", "3", ""},
      {u"IPv4 Mode List", "", "3", "DHCP"},
      {u"Fax Country List", "", "3", "UNITEDSTATES"},
      {u"Fax Line Type List", "", "2", "PSTN"},
      {u"Fax Tone Pulse List", "", "3", "Tone"},
      {u"Fax Receive Mote List", "", "3", "Tel"},
      {u"Fax DRPD Pattern List", "", "2", "Pattern 1"},
  };
  // The counts follow from the medium's settings: FAX_DRPD_PATTERN=1,4 gives two patterns and
  // FAX_RECIEVE_MODE=1,2,5 three modes. The protocol list has three items because WEP is off.
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.title));
    std::string text;
    ASSERT_TRUE(m.get(c.title, &text));
    // The golden text is compared character by character, blanks included, so a change of layout
    // fails here even when the XPath checks still pass.
    if (*c.golden) {
      EXPECT_EQ(text, c.golden);
    }
    EXPECT_EQ(xpath(text, "string(/root/info_number)"), c.count);
    if (*c.firstString) {
      EXPECT_EQ(xpath(text, "string(/root/data_0/string)"), c.firstString);
    }
  }
  // No answer at all: nothing is written, the size stays.
  for (const char16_t* title : {u"Installed Software Path", u"Installable Software List", u"No Such List"}) {
    // Starts at a value other than zero, so that a call which sets the size to 0 would be noticed.
    DWORD needed = 7;
    EXPECT_FALSE(m.comm->Get(doc(title).c_str(), nullptr, 0, &needed));
    EXPECT_EQ(needed, 7u);
  }
  DWORD needed = 0;
  EXPECT_FALSE(m.comm->Get(nullptr, nullptr, 0, &needed));
  // The size pointer is required even for a list that exists: with neither a buffer nor a place
  // for the size, the answer is FALSE.
  EXPECT_FALSE(m.comm->Get(doc(u"IP Mode List").c_str(), nullptr, 0, nullptr));
}

TEST(GetRequest, PdlAndModelLists) {
  Medium m;
  std::string text;
  // Before "Installation Language": the INI's model names.
  ASSERT_TRUE(m.get(u"Model List", &text));
  EXPECT_EQ(xpath(text, "concat(/root/info_number,'|',/root/data_0/string,'|',/root/data_1/string)"), "2|XY-100|XY-200");
  struct Case {
    std::u16string model;
    const char* items;
  } cases[] = {
      {u"", "4|TIFF|PCL|UFAX"},                  // every model's, in the all-models order
      {u"Corvane XY-100", "2|PCL|PS_COLOR|"},   // PS_MONO answers as PS_COLOR
      {u"corvane xy-100", "0|||"},               // the section name's case counts
      {u"Unspecified Model", "1|UFAX||"},
      {u"Corvane XY-777", "0|||"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.model));
    const std::u16string target = doc(u"", u"<device><model>" + c.model + u"</model></device>");
    // This time the target goes in as the second argument, with the first one null, and it carries
    // the model alone. The string needs a name of its own, since the pointer has to stay valid
    // through the call.
    m.comm->SetTarget(nullptr, const_cast<WCHAR*>(target.c_str()), 0, nullptr);
    ASSERT_TRUE(m.get(u"PDL List", &text));
    // The expression has room for three names only. For the empty model the count is 4 but the
    // fourth name is not compared. With two items the third is absent, hence the bar at the end of
    // "2|PCL|PS_COLOR|".
    EXPECT_EQ(xpath(text, "concat(/root/info_number,'|',/root/data_0/string,'|',/root/data_1/string,'|',"
                          "/root/data_2/string)"),
              c.items);
  }
  // The model file's sections after "Installation Language", ascending; an
  // unknown model asked before did not join them.
  ASSERT_TRUE(m.get(u"Model List", &text));
  EXPECT_EQ(xpath(text, "concat(/root/info_number,'|',/root/data_0/string,'|',/root/data_2/string)"), "2|XY-100|");
  // The language id is given in hexadecimal here and in decimal further down, so both forms are
  // covered. 0x0411 is 1041.
  EXPECT_TRUE(m.comm->Set(doc(u"Installation Language",
                              u"<installation_language><language><id>0x0411</id></language></installation_language>")
                              .c_str()));
  ASSERT_TRUE(m.get(u"Model List", &text));
  EXPECT_EQ(xpath(text, "concat(/root/info_number,'|',/root/data_0/string)"), "1|Corvane XY-J");
  EXPECT_TRUE(m.comm->Set(doc(u"Installation Language",
                              u"<installation_language><language><id>1033</id></language></installation_language>")
                              .c_str()));
  // Going back to 1033 brings the three models of pelmn.ini, not the two names of the setting file
  // that were listed before any language was set.
  ASSERT_TRUE(m.get(u"Model List", &text));
  EXPECT_EQ(xpath(text, "concat(/root/info_number,'|',/root/data_0/string,'|',/root/data_2/string)"),
            "3|Corvane XY-100|Corvane XY-900");
}

TEST(GetRequest, CurrentFaxSettings) {
  // Joins the five values into one text, so that a single comparison covers them and an empty
  // header name shows as nothing after the last bar.
  const std::string fields = "concat(/root/fax_settings/country/string,'|',/root/fax_settings/country/value,'|',"
                             "/root/fax_settings/line_type/string,'|',/root/fax_settings/receive_mode/mode/string,'|',"
                             "/root/fax_settings/header_name/string)";
  struct Case {
    const char* name;
    const char* geoId;  // [System] GeoId, empty: none
    bool selected, answers;
    BOOL result;
    const char* values;
  } cases[] = {
      {"no device: the defaults", "", false, false, FALSE, "UNITEDSTATES|244|PSTN|TEL|"},
      {"no device in Japan", "122", false, false, FALSE, "JAPAN|122|PSTN|TEL|"},
      {"no device in Germany", "94", false, false, FALSE, "GERMANY|94|PSTN|TEL|"},
      {"a location the model does not list", "84", false, false, FALSE, "UNITEDSTATES|244|PSTN|TEL|"},
      {"the printer's own values", "122", true, true, TRUE, "GERMANY|94|PBX|DRPD|Bench 2"},
      {"a printer that does not answer", "", true, false, FALSE, "UNITEDSTATES|244|PSTN|TEL|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Medium m;
    // Written after the Medium is built, because its constructor creates the config folder. The id
    // 84 is not among COUNTRY_0 to COUNTRY_2 (244, 122, 94), so the answer falls back to
    // FAX_COUNTRY_DEFAULT, 244.
    if (*c.geoId) writeFile(m.env.root() + "/config/platform.ini", std::string("[System]\nGeoId=") + c.geoId + "\n");
    if (c.answers)
      m.printers.byAddress = {{u"192.168.1.20",
                               {u"IWAFAXFUNC=ON", u"FAX_SET_COUNTRY=GERMANY", u"FAX_SET_LINE_TYPE=PBX",
                                u"FAX_SET_DIAL_TYPE=PB", u"FAX_SET_RCV_MODE=DRPD", u"FAX_SET_DRPD=PAT4",
                                u"FAX_SET_SD_HEAD_NAME=Bench 2", u"FAX_SET_G3ID=0123"}}};
    const DeviceEntry e = network(u"192.168.1.20", u"0000A1000001");
    // The device is in the list in every case, selected or not. The defaults of the first cases
    // thus come from the missing selection, not from an empty list.
    m.search(u"Network Connection", {e});
    if (c.selected) {
      ASSERT_TRUE(m.select(e));
    }
    std::string text;
    // FALSE does not mean an empty answer here: without values from a printer the default document
    // is still written, and the next check reads it.
    EXPECT_EQ(m.get(u"Current Fax Settings", &text), c.result);
    EXPECT_EQ(xpath(text, fields), c.values);
  }
  // A buffer that holds only the smaller default document: the defaults, FALSE.
  Medium m;
  // All values but the header name equal the defaults, so the two documents differ in length by
  // the header alone.
  m.printers.byAddress = {{u"192.168.1.20",
                           {u"IWAFAXFUNC=ON", u"FAX_SET_COUNTRY=UNITEDSTATES", u"FAX_SET_LINE_TYPE=PSTN",
                            u"FAX_SET_DIAL_TYPE=PB", u"FAX_SET_RCV_MODE=TEL", u"FAX_SET_DRPD=PAT1",
                            u"FAX_SET_SD_HEAD_NAME=A much longer header", u"FAX_SET_G3ID="}}};
  const DeviceEntry e = network(u"192.168.1.20", u"0000A1000001");
  m.search(u"Network Connection", {e});
  ASSERT_TRUE(m.select(e));
  const std::u16string request = doc(u"Current Fax Settings");
  DWORD needed = 0;
  EXPECT_FALSE(m.comm->Get(request.c_str(), nullptr, 0, &needed));
  // The whole buffer is larger than the size passed below and starts as zeros, so the shorter
  // document is followed by a terminator.
  std::vector<WCHAR> buffer(needed / 2, 0);
  DWORD small = 0;
  // The default document is shorter by the header's characters.
  const DWORD defaultBytes = needed - 2 * static_cast<DWORD>(std::u16string(u"A much longer header").size());
  // The header has 20 characters, so the size passed is 40 bytes below what the printer's own
  // document needs. That document does not fit and the default one does.
  EXPECT_FALSE(m.comm->Get(request.c_str(), buffer.data(), defaultBytes, &small));
  // The size reported is still that of the printer's document, so a caller can come back with a
  // larger buffer.
  EXPECT_EQ(small, needed);
  EXPECT_EQ(xpath(narrow(reinterpret_cast<const char16_t*>(buffer.data())), fields), "UNITEDSTATES|244|PSTN|TEL|");
}

TEST(GetRequest, WirelessConnectTestResultOnTheFakeClock) {
  struct Case {
    const char* name;
    std::deque<std::pair<uint8_t, uint8_t>> states;
    const char* word;
    // In milliseconds. The figures fit a step of 500 between status queries: four states end at
    // the fourth query, after three steps or 1500, and two states after one step.
    DWORD elapsed;  // of the status phase, on the fake clock
    // The plug-in's own USB exchange, with nothing at the path: no status
    // can come, so none is waited for.
    bool nothingOnTheCable = false;
  } cases[] = {
      {"initial, scanning, connecting, connected", {{0, 0}, {1, 0}, {2, 0}, {4, 0}}, "success", 1500},
      {"an error status", {{1, 0}, {1, 3}}, "error", 500},
      {"still initial past its limit", {{0, 0}}, "error", 5500},
      {"scanning past its limit", {{1, 0}}, "error", 35500},
      {"connecting past its limit", {{2, 0}}, "error", 75500},
      {"no device at the path", {}, "error", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the Medium is built, so that everything made in this case runs on the fake clock.
    // The variable is removed at the end of the case, as it would otherwise hold for the whole
    // process.
    setenv("PEL_FAKE_TIME", "2026-01-05 10:00:00", 1);
    Medium m;
    Trial trial{c.states};
    fakes::CallList calls;
    // Without this hook the last case takes the plug-in's own commands. Setting it to a trial with
    // no states would test a failing query instead of a missing device.
    if (!c.nothingOnTheCable)
      SearchEnvironment().deviceCommands = [&]() -> std::unique_ptr<IDeviceCommands> {
        return std::make_unique<TrialCommands>(&trial, &calls);
      };
    // The status clear goes over the platform's own USB connection: a path
    // no machine has.
    const DeviceEntry e = usb(1, u16(m.env.dir() / "no-usb/lp0"));
    m.search(u"USB Connection", {e});
    ASSERT_TRUE(m.select(e));
    ASSERT_TRUE(m.comm->Set(doc(u"Start Wireless Network Connection Test",
                                u"<wireless_network_settings><ssid><string>lab</string></ssid><security><encryption>"
                                u"open</encryption></security></wireless_network_settings>")
                                .c_str()));
    // Each call runs the whole trial, the size call too.
    const std::u16string request = doc(u"Wireless Connect Test Result");
    DWORD needed = 0;
    const DWORD start = GetTickCount();
    EXPECT_FALSE(m.comm->Get(request.c_str(), nullptr, 0, &needed));
    // Measured around the size call alone. The fake clock makes an exact comparison possible, and
    // a limit of more than a minute costs no real waiting.
    EXPECT_EQ(GetTickCount() - start, c.elapsed);
    std::vector<WCHAR> buffer(needed / 2 + 1, 0);
    // The size call has used up the script down to its last pair. The buffer call runs the trial
    // again and has to see the same sequence.
    trial.states = c.states;
    ASSERT_TRUE(m.comm->Get(request.c_str(), buffer.data(), needed + 2, &needed));
    EXPECT_EQ(xpath(narrow(reinterpret_cast<const char16_t*>(buffer.data())), "string(/root/data_0/string)"), c.word);
    unsetenv("PEL_FAKE_TIME");
  }
}

}  // namespace questions_test

namespace questions_test {

// Four access points, in the order in which the walk is expected to return them. Encryption mode 0
// comes out as "open", 1 as "WEP", 3 as "WPA-PSK-AES" and 6 as "Mixed Mode-PSK". The WEP one
// stands second, so leaving it out must close a gap in the middle, not just shorten the list.
const std::vector<std::u16string> kThreeAndWep = {
    u"DATASTATUS=1",           u"FINDDATANUM=4",           u"DATA 0 SSID=\"first\"",   u"DATA 0 Encryption Mode=0",
    u"DATA 0 Link Quality=3",  u"DATA 0 Channel=1",        u"DATA 1 SSID=\"wep\"",     u"DATA 1 Encryption Mode=1",
    u"DATA 1 Link Quality=2",  u"DATA 1 Channel=6",        u"DATA 2 SSID=\"second\"",  u"DATA 2 Encryption Mode=3",
    u"DATA 2 Link Quality=2",  u"DATA 2 Channel=11",       u"DATA 3 SSID=\"third\"",   u"DATA 3 Encryption Mode=6",
    u"DATA 3 Link Quality=1",  u"DATA 3 Channel=13"};

// One item the wizard's way; "" when the walk answered FALSE.
std::string nextItem(CCommunicationIml& comm, bool first) {
  DWORD needed = 0;
  // The size call must not move the walk, or the buffer call below would return the item after the
  // one that was measured.
  const BOOL sized = first ? comm.GetFirst(nullptr, 0, &needed) : comm.GetNext(nullptr, 0, &needed);
  EXPECT_FALSE(sized);
  // At the end of the list the size call itself is the one FALSE answer, so no buffer call may
  // follow: it would already belong to the next round.
  if (needed == 0) return "";
  std::vector<WCHAR> buffer(needed / 2 + 1, 0);
  DWORD again = 0;
  const BOOL ok = first ? comm.GetFirst(buffer.data(), needed + 2, &again) : comm.GetNext(buffer.data(), needed + 2, &again);
  if (!ok) return "";
  return xpath(narrow(reinterpret_cast<const char16_t*>(buffer.data())),
               "concat(/root/data_0/string,'|',/root/data_3/string)");
}

TEST(ItemList, AccessPointsWithTheWizardsTwoCalls) {
  Medium m;
  const std::u16string request = doc(u"Access Point List");
  // No selected device yet.
  EXPECT_EQ(m.comm->Enum(request.c_str()), -1);
  // A title that is not an item list gives 0, unlike the -1 for an access point list that could
  // not be fetched, even though Get knows this title.
  EXPECT_EQ(m.comm->Enum(doc(u"Fax Country List").c_str()), 0);
  EXPECT_EQ(m.comm->Enum(nullptr), 0);
  // A new object's walk: FALSE, then (position -1 past the end) nothing yet.
  DWORD needed = 0;
  EXPECT_FALSE(m.comm->GetNext(nullptr, 0, &needed));

  const DeviceEntry e = usb(1, u"/dev/usb/lp0");
  m.search(u"USB Connection", {e});
  ASSERT_TRUE(m.select(e));
  m.printers.byPath = {{u"/dev/usb/lp0", kThreeAndWep}};
  // SUPPORT_PROTOCOL_WEP is OFF: the WEP access point is left out.
  EXPECT_EQ(m.comm->Enum(doc(u"access point list").c_str()), 3);
  // Each item asked twice (size, then buffer): none is passed over.
  EXPECT_EQ(nextItem(*m.comm, true), "first|open");
  EXPECT_EQ(nextItem(*m.comm, false), "second|WPA-PSK-AES");
  EXPECT_EQ(nextItem(*m.comm, false), "third|Mixed Mode-PSK");
  EXPECT_EQ(nextItem(*m.comm, false), "");
  // The FALSE at the end puts the walk back to the start, so the next call returns the first item
  // again.
  EXPECT_EQ(nextItem(*m.comm, false), "first|open");
  // GetFirst starts again wherever the walk is.
  EXPECT_EQ(nextItem(*m.comm, true), "first|open");
  // A new scan keeps the position: the walk goes on where it stopped, and
  // past the new list's end it answers FALSE once.
  EXPECT_EQ(m.comm->Enum(request.c_str()), 3);
  EXPECT_EQ(nextItem(*m.comm, false), "second|WPA-PSK-AES");
  m.printers.byPath = {{u"/dev/usb/lp0", {u"DATASTATUS=1", u"FINDDATANUM=1", u"DATA 0 SSID=\"only\"",
                                           u"DATA 0 Encryption Mode=0", u"DATA 0 Link Quality=1", u"DATA 0 Channel=1"}}};
  // The walk stood on the second item, and the new list has just one. The next position is past
  // its end, so the first call answers FALSE and the one after it returns "only".
  EXPECT_EQ(m.comm->Enum(request.c_str()), 1);
  EXPECT_EQ(nextItem(*m.comm, false), "");
  EXPECT_EQ(nextItem(*m.comm, false), "only|open");

  // A reply without access points, and no reply: -1.
  m.printers.byPath = {{u"/dev/usb/lp0", {u"DATASTATUS=1", u"FINDDATANUM=0"}}};
  EXPECT_EQ(m.comm->Enum(request.c_str()), -1);
  // With the path gone from the map the exchange itself fails, whereas the check above had a reply
  // with a count of 0.
  m.printers.byPath.clear();
  EXPECT_EQ(m.comm->Enum(request.c_str()), -1);
}

TEST(ItemList, WepListedWhenTheSettingsAllowIt) {
  Medium m("ON", "");
  // The same medium with WEP allowed.
  std::string ini = read_file(m.medium + "/setup/ComDLL/pelprobe.ini");
  // 24 is the length of "SUPPORT_PROTOCOL_WEP=OFF". The search text and the number have to change
  // together with the line in kWireless.
  ini.replace(ini.find("SUPPORT_PROTOCOL_WEP=OFF"), 24, "SUPPORT_PROTOCOL_WEP=ON");
  writeFile(m.medium + "/setup/ComDLL/pelprobe.ini", ini);
  // The object built by the Medium was initialised with WEP off, so a new one is made over the
  // changed file. The fakes stay in place, because they belong to the environment and not to the
  // object.
  m.comm = std::make_unique<CCommunicationIml>(u16(m.medium + "/setup/ComDLL/pelprobe.so"),
                                               u16(m.medium + "/setup/pelinstall"));
  ASSERT_TRUE(m.comm->Initialize());
  const DeviceEntry e = usb(1, u"/dev/usb/lp0");
  m.search(u"USB Connection", {e});
  ASSERT_TRUE(m.select(e));
  m.printers.byPath = {{u"/dev/usb/lp0", kThreeAndWep}};
  EXPECT_EQ(m.comm->Enum(doc(u"Access Point List").c_str()), 4);
  EXPECT_EQ(nextItem(*m.comm, true), "first|open");
  // The WEP access point appears at its place in the reply, between "first" and "second", and not
  // at the end.
  EXPECT_EQ(nextItem(*m.comm, false), "wep|WEP");
  std::string text;
  ASSERT_TRUE(m.get(u"Wireless Protocol List", &text));
  // The same setting governs the protocol list: it grows from three to four items, with WEP in
  // second place.
  EXPECT_EQ(xpath(text, "concat(/root/info_number,'|',/root/data_1/string)"), "4|WEP");
}

}  // namespace questions_test
