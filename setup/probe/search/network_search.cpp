/*
 * Finds supported printers on the network and appends them to a list of DeviceEntry records, which
 * is then sorted by MAC address. The two SNMP searches share search(), which uses the management
 * library when its file exists and otherwise the own discovery, where OwnFollowUp questions
 * devices while others are still answering. SearchWSDPrinter takes its devices from the WSD helper
 * and matches them by name. The hooks of SearchEnvironment() replace calls to the machine where
 * set, and the caller's CDeviceSetting carries flags and timeouts that the searches also write.
 */
#include "search/network_search.h"

#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "config/text_util.h"
#include "config/trace_log.h"
#include "device/host_folder.h"
#include "device/net_connect.h"
#include "device/tvq_dll.h"
#include "device/wsd_support.h"
#include "install/firewall_check.h"
#include "platform/utf.h"
#include "platform/winfile.h"
#include "printers/port_addresses.h"
#include "printers/printer.h"
#include "printers/wsd_printers.h"
#include "search/search_trace.h"

namespace probe {

namespace {

// Folds only the ASCII letters, so the result does not depend on a locale; other characters must
// match exactly.
char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

int compareNoCase(const std::u16string& a, const std::u16string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const char16_t x = lower(a[i]), y = lower(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  // With an equal common part the shorter text comes first: "ab" against "ABC" gives -1. An empty
  // text therefore sorts before every other.
  return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

bool sameNoCase(const std::u16string& a, const std::u16string& b) { return compareNoCase(a, b) == 0; }

std::u16string withoutQuotes(std::u16string s) {
  s.erase(std::remove(s.begin(), s.end(), u'"'), s.end());
  return s;
}

// Only checks that an IPv6 datagram socket can be created. Nothing is sent, so true does not prove
// that an IPv6 address or route exists.
bool machineHasIpv6() {
  const int s = socket(AF_INET6, SOCK_DGRAM, 0);
  if (s < 0) return false;
  close(s);
  return true;
}

// The driver model entry of a model name (its section or its display name).
const DriverModelEntry* modelEntry(const CPrinter& printer, const std::u16string& name) {
  // The first match in map order wins, and names compare with exact case. The pointer leads into
  // the printer's model map, so it must not be kept beyond that map.
  for (const auto& [section, entry] : printer.Info().Models())
    if (section == name || entry.sectionName == name || entry.displayName == name) return &entry;
  return nullptr;
}

int32_t forcedWsdPort(const CPrinter& printer, const std::u16string& name) {
  const DriverModelEntry* entry = modelEntry(printer, name);
  return entry ? entry->forcedWsdPort : 0;
}

NetSearchHit hitOf(const std::string& address, const std::string& oid, int32_t protocol) {
  NetSearchHit hit;
  // Zeroing first and copying at most one byte less than each field holds keeps both texts
  // terminated; a longer address or identifier is cut.
  std::memset(&hit, 0, sizeof hit);
  std::memcpy(hit.address, address.data(), std::min<size_t>(address.size(), sizeof hit.address - 1));
  std::memcpy(hit.sysObjectId, oid.data(), std::min<size_t>(oid.size(), sizeof hit.sysObjectId - 1));
  hit.protocol = protocol;
  return hit;
}

// The bounded length allows a field that is filled to its last byte and has no terminator.
std::string field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// One device a library search listed: its address, name and sysObjectID.
struct LibraryAnswer {
  std::string address, name, oid;
};
using NextAnswer = std::function<bool(LibraryAnswer*)>;
// What one library search listed, and the SNMP version it asked with.
struct LibraryBatch {
  // 0 for the first pass and 2 for later ones; readAnswers drops already known addresses only for
  // version 2.
  int32_t version;
  std::vector<LibraryAnswer> answers;
};

// The answers of one library discovery, shared by both variants; `next`
// gives them one by one.
void readAnswers(bool includeWsd, std::vector<std::string>& foundAddresses, std::map<std::u16string, int32_t>* wsdMacs,
                 const SupportSetting& support, CDeviceSetting& setting, std::vector<DeviceEntry>& list,
                 CTvqDll* binding, uintptr_t handle, CPrinter& printer, int32_t version, int32_t protocol,
                 const std::string& community, const NextAnswer& next) {
  SearchTrace trace(setting.traceLog);
  const char16_t* name = includeWsd ? u"GetSNMPDeviceInfoIncludeWSD" : u"GetSNMPDeviceInfo";
  trace(u"%s start", name);
  if (!binding) return;
  NetworkSearchEnvironment& env = SearchEnvironment();
  const bool webSingle = setting.webPackage && setting.singleModel;
  LibraryAnswer answer;
  while (next(&answer)) {
    const std::string& address8 = answer.address;
    const std::string& name8 = answer.name;
    const std::string& oid8 = answer.oid;
    const std::u16string address = Utf16Of(address8.substr(0, 41));
    trace(u"GetDeviceNext IpAddress = %s", address.c_str());
    std::u16string candidate = Utf16Of(name8);
    const auto knownAddress = [&] {
      return std::find(foundAddresses.begin(), foundAddresses.end(), address8) != foundAddresses.end();
    };
    if (includeWsd) {
      // With WSD an address is remembered before the support check, so even a rejected device is
      // not examined again for version 2. Without WSD the same test comes after the check, and
      // only supported addresses are remembered. Version 0 answers are added without being
      // compared.
      if (version == 2 && knownAddress()) continue;
      foundAddresses.push_back(address8);
    }
    bool supported;
    if (webSingle) {
      setting.genericProbe = 1;
      trace(u"Init Device with InitDeviceGeneric");
      // strtoul gives 0 for an empty or non-numeric timeout setting.
      const uint32_t timeout =
          static_cast<uint32_t>(std::strtoul(Utf8Of(setting.deviceInitTimeout).c_str(), nullptr, 10));
      if (binding->InitDeviceGeneric(handle, address8, protocol, version, timeout, 0) != 0) return;
      if (binding->RefreshOptions(handle) != 0) return;
      int32_t value = 0;
      // In web-package single-model mode the object identifier is not consulted: the device counts
      // as supported when this call returns 0 and delivers a value of at least 1.
      supported = binding->GetCardifExtPDIInfo3(handle, 0, &value) == 0 && value >= 1;
      std::string descr;
      if (supported && binding->GetSysDescrText(handle, 0, &descr) == 0 && !descr.empty()) {
        // The model name is the part before the first semicolon: "Model 100; V1" gives "Model
        // 100". A description without a semicolon leaves the name empty, and the entry is dropped
        // further down. When no description could be read, the name from the discovery answer
        // stays.
        const size_t semi = descr.find(';');
        candidate = semi == std::string::npos ? std::u16string() : Utf16Of(descr.substr(0, semi));
      }
    } else {
      supported = IsUnlistedObjectId(hitOf(address8, oid8, protocol), support) == 0;
    }
    if (!supported) {
      if (!includeWsd) trace(u"CheckPrinterFromNetwork failed with IpAddress = %s", address.c_str());
      continue;
    }
    trace(u"CheckPrinterFromNetwork sucess with IpAddress = %s", address.c_str());
    if (!includeWsd) {
      if (version == 2 && knownAddress()) continue;
      foundAddresses.push_back(address8);
    }
    DeviceEntry entry;
    entry.selected = 0;
    entry.connection = 2;
    entry.networkKind = -1;
    entry.useIpv6 = protocol != 1;
    if (webSingle) {
      entry.modelName = candidate;
      entry.modelListName = printer.GetFirstModelName();
    } else {
      entry.modelName = printer.GetModelNameByOId(Utf16Of(oid8));
    }
    // In single-model mode modelName holds what the device reported about itself, so the forced
    // WSD port is looked up by the first model's configured name instead.
    const std::u16string& known = webSingle ? entry.modelListName : entry.modelName;
    if (!known.empty()) entry.wsd = forcedWsdPort(printer, known);
    if (entry.modelName.empty()) continue;
    trace(includeWsd ? u"CheckPrinterFromNetwork sucess with Model Name: %s"
                     : u"CheckPrinterFromNetwork sucess with ModelName = %s",
          entry.modelName.c_str());
    // 2 and 23 are the Windows values of AF_INET and AF_INET6. AF_INET6 of sys/socket.h is another
    // number on other platforms (10 on Linux), so using the constant would change what is passed
    // on.
    const int32_t family = protocol == 1 ? 2 : 23;
    if (protocol == 1) entry.ipv4Address = address;
    else entry.ipv6Address = address;
    entry.macAddress = Trimmed(env.macAddress ? env.macAddress(*binding, address, family)
                                              : binding->GetMacAddrFromIP(address, family));
    // The plain search lists no device without a MAC address. Its IP address is already remembered
    // by now, so a later version 2 answer does not bring it back.
    if (!includeWsd && entry.macAddress.empty()) continue;
    // A model with a forced WSD port is listed only while network discovery is allowed, and once
    // per MAC address. The map lives through the whole search, so a device answering over both
    // IPv4 and IPv6 keeps the entry that was read first.
    if (includeWsd && entry.wsd) {
      if (!setting.networkDiscoveryAllowed || wsdMacs->count(entry.macAddress)) continue;
      (*wsdMacs)[entry.macAddress] = 1;
    }
    entry.snmpVersion = version;
    entry.community = community;
    list.push_back(std::move(entry));
  }
  trace(u"%s end", name);
}

// The answers of the handle's last search, as the library gives them.
NextAnswer libraryNext(CTvqDll* binding, uintptr_t handle) {
  // The binding is held as a plain pointer and must outlive the returned function. A null binding
  // ends the reading at once, as does a GetDeviceNext result of 0.
  return [binding, handle](LibraryAnswer* a) {
    return binding && binding->GetDeviceNext(handle, &a->address, &a->name, &a->oid) != 0;
  };
}

struct Common {
  std::u16string libraryPath;
  bool multiV3 = false;
};

Common commonStart(CDeviceSetting& setting, CPrinter& printer, int32_t webPackage, SearchTrace& trace,
                   const char16_t* name) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  // Cleared for each search; readAnswers sets it again when it probes a device generically.
  setting.genericProbe = 0;
  setting.webPackage = webPackage;
  trace(u"Start %s()", name);
  Common c;
  const auto& models = printer.Info().Models();
  // Without models the library path stays empty, which makes search() take the own discovery.
  if (!models.empty()) {
    c.libraryPath = env.libraryPath ? env.libraryPath(printer)
                                    : ManagementLibraryPath(printer.Info(), printer.HostProgram());
    // The timeout comes from the first model in map order, whereas one model with
    // snmpV3MultiDefault 1 is enough to switch multiV3 on for the whole search.
    setting.deviceInitTimeout = models.begin()->second.deviceInitTimeout;
    for (const auto& [section, m] : models) c.multiV3 = c.multiV3 || m.snmpV3MultiDefault == 1;
  }
  trace(u"%s", c.libraryPath.c_str());
  return c;
}

// What the own search asks each supported device once its hit is complete:
// its printer queues' bidirectional support is switched off, then (older
// settings) its model is asked with "@PJL INFO ID". Asked from the search's
// threads as the hits come in, while the searches still wait for silence; a
// test's connection is asked on the caller's, in the hits' order.
class OwnFollowUp {
 public:
  OwnFollowUp(const SupportSetting& support, CDeviceSetting& setting, std::unique_ptr<INetConnection> testConnection)
      : support_(support), setting_(setting), test_(std::move(testConnection)) {}

  void Ask(const NetSearchHit& hit) {
    if (IsUnlistedObjectId(hit, support_)) return;
    const std::u16string address = Utf16Of(field(hit.address, sizeof hit.address));
    NetworkSearchEnvironment& env = SearchEnvironment();
    {
      // The queues and the setting's list are one for all devices.
      std::lock_guard<std::mutex> lock(bidi_);
      if (env.disableBidi) env.disableBidi(address, 1, &setting_.disabledBidiPrinters);
      else DisableBidiForAddress(address, 1, &setting_.disabledBidiPrinters);
    }
    std::u16string name;
    // Settings below version 4 take the model name from the device's reply. From version 4 on an
    // empty name is stored, which still marks the address as asked, so that Model() does not ask
    // it again.
    if (support_.version < 4) {
      std::vector<std::u16string> replies;
      bool answered;
      if (test_) {
        answered = test_->SendCommand(address, u"@PJL INFO ID\r\n", &replies);
      } else {
        // Each call opens its own connection because several threads can be here at once. Neither
        // lock is held during the exchange, so a slow device does not hold up the others.
        CNetConnect connection(setting_.traceLog);
        answered = connection.SendCommand(address, u"@PJL INFO ID\r\n", &replies);
      }
      // The reply carries the name in quotes: "Model 100" with its quotes becomes the bare name,
      // ready to compare with configured names.
      if (answered && !replies.empty()) name = withoutQuotes(replies.front());
    }
    std::lock_guard<std::mutex> lock(names_);
    // IPv4 and IPv6 address texts never meet: one table serves both kinds.
    models_[address] = name;
  }

  // The model the device of the hit gave (empty when it did not, or when the
  // model comes from the OID); a hit not yet asked is asked now.
  std::u16string Model(const NetSearchHit& hit) {
    const std::u16string address = Utf16Of(field(hit.address, sizeof hit.address));
    {
      std::lock_guard<std::mutex> lock(names_);
      const auto at = models_.find(address);
      if (at != models_.end()) return at->second;
    }
    // The lock above has to be released before this call: Ask takes names_ itself, and a
    // std::mutex cannot be locked twice by one thread.
    Ask(hit);
    std::lock_guard<std::mutex> lock(names_);
    // If Ask turned the hit down it stored nothing, and the lookup then creates and returns an
    // empty name.
    return models_[address];
  }

 private:
  const SupportSetting& support_;
  CDeviceSetting& setting_;
  // Null outside tests, and also when the settings' version makes the question needless.
  std::unique_ptr<INetConnection> test_;
  // bidi_ guards the setting's list of disabled queues and names_ guards models_. They are never
  // held together, so their order cannot cause a deadlock.
  std::mutex bidi_, names_;
  std::map<std::u16string, std::u16string> models_;
};

// The own discovery's hits of one kind (1 IPv4, 2 IPv6) as entries.
void ownDiscovery(bool includeWsd, int32_t kind, const std::vector<NetSearchHit>& hits, CDeviceSetting& setting,
                  const SupportSetting& support, CPrinter& printer, std::map<std::u16string, int32_t>& wsdMacs,
                  OwnFollowUp& followUp, std::vector<DeviceEntry>& list) {
  for (const NetSearchHit& hit : hits) {
    if (IsUnlistedObjectId(hit, support)) continue;
    const std::u16string address = Utf16Of(field(hit.address, sizeof hit.address));
    DeviceEntry entry;
    entry.selected = 0;
    entry.connection = 2;
    entry.networkKind = -1;
    entry.useIpv6 = kind == 2;
    (kind == 2 ? entry.ipv6Address : entry.ipv4Address) = address;
    entry.macAddress = Utf16Of(field(hit.macAddress, sizeof hit.macAddress));
    // From version 4 on the identifier alone decides the name; before that it is the device's own
    // reply, normally already collected by the follow-up. An entry whose name stays empty is not
    // listed.
    entry.modelName = support.version >= 4 ? GetModelNameFromObjectId(hit, support) : followUp.Model(hit);
    if (includeWsd && !entry.modelName.empty()) {
      entry.wsd = forcedWsdPort(printer, entry.modelName);
      if (entry.wsd) {
        if (!setting.networkDiscoveryAllowed || wsdMacs.count(entry.macAddress)) continue;
        wsdMacs[entry.macAddress] = 1;
      }
    }
    if (!entry.modelName.empty()) list.push_back(std::move(entry));
  }
}

// New entries are added to whatever the list already holds, and the result is the size of the
// whole list, so a caller wanting only this search's count must pass an empty one.
uint32_t search(bool includeWsd, std::vector<DeviceEntry>& list, const std::u16string& targetAddress,
                CDeviceSetting& setting, const SupportSetting& support, CPrinter& printer, int32_t webPackage,
                const SearchRequestOptions& options) {
  NetworkSearchEnvironment& env = SearchEnvironment();
  SearchTrace trace(setting.traceLog);
  const char16_t* name = includeWsd ? u"SearchNetworkPrinterIncludeWSD" : u"SearchNetworkPrinter";
  const Common c = commonStart(setting, printer, webPackage, trace, name);
  std::map<std::u16string, int32_t> wsdMacs;
  if (includeWsd) setting.networkDiscoveryAllowed = env.networkDiscoveryAllowed ? env.networkDiscoveryAllowed()
                                                                                : IsNetworkDiscoveryAllowed();
  if (c.libraryPath.empty() || !ModuleFileExists(c.libraryPath)) {
    std::unique_ptr<INetConnection> discovery =
        env.connection ? env.connection() : std::make_unique<CNetConnect>(setting.traceLog);
    // A test's second connection answers the PJL side.
    std::unique_ptr<INetConnection> testPjl;
    if (env.connection && support.version < 4) testPjl = env.connection();
    OwnFollowUp followUp(support, setting, std::move(testPjl));
    // Both searches at once: each ends with a wait for silence, during which
    // the devices that answered are asked the rest.
    std::vector<NetSearchHit> hits4, hits6;
    discovery->DiscoverBothAsFound(&hits4, &hits6, [&followUp](const NetSearchHit& hit) { followUp.Ask(hit); });
    // IPv4 hits are handled first because wsdMacs keeps the first entry for a MAC address;
    // swapping the two calls would keep the IPv6 one.
    ownDiscovery(includeWsd, 1, hits4, setting, support, printer, wsdMacs, followUp, list);
    trace(u"Search Network Printer(IPv4) end, %u IPv4 printer(s) was found.", static_cast<uint32_t>(list.size()));
    trace(u"Search Network Printer(IPv6 start");
    ownDiscovery(includeWsd, 2, hits6, setting, support, printer, wsdMacs, followUp, list);
  } else {
    // The community arrives in quotes.
    std::string community;
    const auto option = options.Options.find(u"ro_community_name");
    // A value of two characters or fewer holds nothing between its quotes and counts as not given.
    // With "office" in quotes the length is 8, and substr(1, 6) yields the bare name.
    if (option != options.Options.end() && option->second.size() > 2)
      community = Utf8Of(option->second.substr(1, option->second.size() - 2)).substr(0, 255);
    // A given community is asked with version 0 only; without one, version 2 follows in a second
    // pass.
    int passes = community.empty() ? 2 : 1;
    bool skipIpv6 = false;
    std::string target;
    if (!targetAddress.empty()) {
      // A target that is not IPv6 text, such as an IPv4 address, leaves the IPv6 passes without
      // any search.
      skipIpv6 = !IsValidIPv6Text(targetAddress);
      target = Utf8Of(targetAddress).substr(0, 255);
    }
    // The library's protocol numbers are 1 for IPv4 and 5 for IPv6, unlike the 1 and 2 of the own
    // discovery. readAnswers treats everything but 1 as IPv6.
    std::vector<int32_t> protocols{1};
    if (env.hasIpv6 ? env.hasIpv6() : machineHasIpv6()) protocols.push_back(5);
    trace(u"Init Talvern start");
    CTvqDll binding(c.libraryPath, setting.traceLog);
    binding.SetFindTimeout(protocols.size() == 1 ? 2000 : 1000);
    uintptr_t handle = 0;
    // A library that is present but does not load or initialise ends the search with 0; the own
    // discovery serves only when the file is absent.
    if (!binding.Load() || binding.Init(&handle) != 0) return 0;
    trace(u"Init Talvern end");
    // Overrides the count chosen above, even when a community was given.
    if (c.multiV3) passes = 3;
    std::vector<std::u16string> broadcasts;
    if (env.broadcastAddresses) broadcasts = env.broadcastAddresses();
    else GetBroadcastAddresses(&broadcasts);
    if (includeWsd) trace(u"Log broadcast size = %d", static_cast<int32_t>(broadcasts.size()));
    std::vector<std::u16string> scopes;
    if (env.scopeIds) scopes = env.scopeIds();
    else GetIPv6ScopeIds(&scopes);
    trace(u"scopeIdList.size() = %d.", static_cast<int32_t>(scopes.size()));
    // Each protocol's searches run on a handle of their own, IPv6 beside
    // IPv4, so that their waits for answers overlap; what they listed is
    // read afterwards in the usual order, IPv4 first.
    const auto collect = [&](CTvqDll& lib, uintptr_t h, int32_t p, SearchTrace& tr) {
      std::vector<LibraryBatch> batches;
      const auto find = [&](int32_t version, int32_t access, const std::string& address) {
        // The handle hands out the answers of its last search, so they are copied into a batch
        // before the next one starts. A search that found nothing leaves no batch.
        const uint16_t n = lib.FindDeviceSNMPGeneric(community, h, p, version, access, address);
        if (n == 0) return n;
        LibraryBatch batch{version, {}};
        LibraryAnswer a;
        while (lib.GetDeviceNext(h, &a.address, &a.name, &a.oid) != 0) batch.answers.push_back(a);
        batches.push_back(std::move(batch));
        return n;
      };
      for (int k = 0; k < passes; ++k) {
        const int32_t version = k == 0 ? 0 : 2;
        // Access is -1 unless multiV3 is set. With it, passes 0, 1 and 2 use version 0 with access
        // -1, version 2 with access 1 and version 2 with access 0.
        const int32_t access = !c.multiV3 || k == 0 ? -1 : k == 1 ? 1 : 0;
        if (p == 1 && target.empty()) {
          for (const std::u16string& b : broadcasts) {
            tr(u"Search SNMPGeneric with snmpVersion = %d, vdmAccessDeviceType = %d and pszIpAddress = %s",
                  version, access, b.c_str());
            find(version, access, Utf8Of(b));
          }
        } else if (p == 1) {
          find(version, access, target);
        } else if (!skipIpv6 && target.empty()) {
          for (const std::u16string& s : scopes) {
            // ff02::1 is the link-local all-nodes group, which needs an interface: scope 3 gives
            // "ff02::1%3". That is why each scope gets a search of its own.
            const std::u16string a = u"ff02::1%" + s;
            tr(includeWsd
                      ? u"Search SNMPGeneric with snmpVersion = %d, vdmAccessDeviceType = %d  and pszIpAddress = %s"
                      : u"Search SNMPGeneric with snmpVersion = %d, vdmAccessDeviceType = %d and pszIpAddress = %s",
                  version, access, a.c_str());
            const uint16_t n = find(version, access, Utf8Of(a));
            if (n != 0 && !includeWsd)
              tr(u"Found %d printer(s) with snmpVersion = %d and pszIpAddress = %s", static_cast<int32_t>(n),
                    version, a.c_str());
          }
        } else if (!skipIpv6) {
          find(version, access, target);
        }
      }
      return batches;
    };
    std::vector<LibraryBatch> batches6;
    std::thread beside;
    if (protocols.size() > 1) {
      const auto six = [&] {
        // Library object, handle and trace belong to this thread alone. batches6 is written here
        // without a lock, which holds only because nobody reads it before the join. A failed load
        // just leaves it empty, and the IPv4 results still count.
        CTvqDll lib(c.libraryPath, setting.traceLog);
        lib.SetFindTimeout(1000);
        uintptr_t h = 0;
        if (!lib.Load() || lib.Init(&h) != 0) return;
        SearchTrace own(setting.traceLog);
        batches6 = collect(lib, h, 5, own);
        if (h) lib.UnInit(h);
      };
      try {
        beside = std::thread(six);
      } catch (const std::system_error&) {
        // If no thread can be started, the IPv6 search runs here before the IPv4 one: slower, with
        // the results read in the same order.
        six();
      }
    }
    const std::vector<LibraryBatch> batches4 = collect(binding, handle, 1, trace);
    // Must come before batches6 is read. The thread is not joinable when there is no IPv6 or when
    // the search ran on this thread.
    if (beside.joinable()) beside.join();
    // Shared by all batches of both protocols, so that a device that answered version 0 is not
    // listed again for version 2.
    std::vector<std::string> found;
    for (const int32_t p : protocols) {
      if (!includeWsd) trace(u"Search Network Printer(%s) start", p == 1 ? u"IPv4" : u"IPv6");
      for (const LibraryBatch& batch : p == 1 ? batches4 : batches6) {
        size_t at = 0;
        // Replays a stored batch through the interface that otherwise reads the live library,
        // which lets readAnswers serve both. The position starts at 0 for each batch.
        const NextAnswer next = [&](LibraryAnswer* a) {
          if (at >= batch.answers.size()) return false;
          *a = batch.answers[at++];
          return true;
        };
        // IPv6 batches are also worked off with the IPv4 binding and handle, since the IPv6 ones
        // are closed by now. This handle must therefore stay open until the loop is done.
        readAnswers(includeWsd, found, includeWsd ? &wsdMacs : nullptr, support, setting, list, &binding, handle,
                    printer, batch.version, p, community, next);
      }
      if (list.empty()) trace(u"Printer not found.");
      else trace(u"%u printer was found.", static_cast<uint32_t>(list.size()));
    }
    if (handle) binding.UnInit(handle);
  }
  if (!list.empty()) SortDeviceList(list);
  trace(u"End %s()", name);
  return static_cast<uint32_t>(list.size());
}

}  // namespace

NetworkSearchEnvironment& SearchEnvironment() {
  // C++ makes the first construction thread-safe, but nothing guards later changes to the hooks.
  // They have to be set before a search starts its threads.
  static NetworkSearchEnvironment env;
  return env;
}

uint32_t SearchNetworkPrinter(std::vector<DeviceEntry>& list, const std::u16string& targetAddress,
                              CDeviceSetting& setting, const SupportSetting& support, CPrinter& printer,
                              int32_t webPackage, SearchRequestOptions options) {
  return search(false, list, targetAddress, setting, support, printer, webPackage, options);
}

uint32_t SearchNetworkPrinterIncludeWSD(std::vector<DeviceEntry>& list, int32_t webPackage, CDeviceSetting& setting,
                                        const SupportSetting& support, CPrinter& printer,
                                        const std::u16string& targetAddress, SearchRequestOptions options) {
  return search(true, list, targetAddress, setting, support, printer, webPackage, options);
}

void GetSNMPDeviceInfo(std::vector<std::string>& foundAddresses, const SupportSetting& support,
                       CDeviceSetting& setting, std::vector<DeviceEntry>& list, CTvqDll* binding, uintptr_t handle,
                       CPrinter& printer, int32_t version, int32_t protocol, const std::string& community) {
  // The null map is allowed because readAnswers touches it only when WSD is included.
  readAnswers(false, foundAddresses, nullptr, support, setting, list, binding, handle, printer, version, protocol,
              community, libraryNext(binding, handle));
}

void GetSNMPDeviceInfoIncludeWSD(std::vector<std::string>& foundAddresses, std::map<std::u16string, int32_t>& wsdMacs,
                                 CDeviceSetting& setting, std::vector<DeviceEntry>& list, CTvqDll* binding,
                                 uintptr_t handle, const SupportSetting& support, CPrinter& printer, int32_t version,
                                 int32_t protocol, const std::string& community) {
  readAnswers(true, foundAddresses, &wsdMacs, support, setting, list, binding, handle, printer, version, protocol,
              community, libraryNext(binding, handle));
}

uint32_t SearchWSDPrinter(CDeviceSetting& setting, CPrinter& printer, const std::u16string& manufacturer,
                          std::vector<DeviceEntry>& list) {
  const auto& models = printer.Info().Models();
  if (models.empty()) return 0;
  NetworkSearchEnvironment& env = SearchEnvironment();
  SearchTrace trace(setting.traceLog);
  trace(u"WsdBridge.dll: EnumWSDPrinter start");
  std::unique_ptr<IWsdSupport> wsd =
      env.wsdSupport ? env.wsdSupport(printer)
                     : std::make_unique<CWSDSupport>(false, setting.traceLog);
  // Folder, manufacturer and search follow in this order, and each return after the load goes
  // through Release.
  wsd->Load(printer.HelperFolder());
  wsd->SetManufacturer(manufacturer);
  std::vector<WsdDataRecord> records;
  // The first model's timeout in map order applies to the whole search, whichever models answer.
  const bool ok = wsd->Search(static_cast<uint32_t>(models.begin()->second.wsdSearchTimeout), &records);
  trace(u"WsdBridge.dll: EnumWSDPrinter end, return value is %s", ok ? u"TRUE" : u"FALSE");
  if (!ok) {
    wsd->Release();
    return 0;
  }
  if (records.empty()) {
    trace(u"WsdBridge.dll: No WSD Printer found");
    wsd->Release();
    return 0;
  }
  // Reads up to the terminator or n characters, whichever comes first. The cast requires WCHAR to
  // be 16 bits wide.
  const auto text = [](const WCHAR* w, size_t n) {
    size_t len = 0;
    while (len < n && w[len]) ++len;
    return std::u16string(reinterpret_cast<const char16_t*>(w), len);
  };
  for (const WsdDataRecord& r : records) {
    const std::u16string deviceName = text(r.deviceName, 260);
    // The loop goes on after a match: two models sharing one WSD name give two entries for the
    // same device, each named through its own section.
    for (const auto& [section, model] : models) {
      if (!sameNoCase(model.wsdPrinterName, deviceName)) continue;
      DeviceEntry entry;
      entry.selected = 0;
      entry.connection = 2;
      entry.networkKind = -1;
      const std::u16string address = text(r.address, 260);
      addrinfo hints{};
      // Accepts only numeric addresses, so no name lookup can delay the search. If parsing fails
      // the family stays unspecified, and the text goes into ipv4Address.
      hints.ai_flags = AI_NUMERICHOST;
      addrinfo* info = nullptr;
      int family = AF_UNSPEC;
      if (getaddrinfo(Utf8Of(address).c_str(), nullptr, &hints, &info) == 0) {
        family = info->ai_family;
        freeaddrinfo(info);
      }
      entry.useIpv6 = family == AF_INET6;
      (family == AF_INET6 ? entry.ipv6Address : entry.ipv4Address) = address;
      entry.macAddress = text(r.macAddress, 260);
      entry.wsdNodeName = text(r.deviceId, 260);
      entry.modelName = CWsdPrinters::WsdModelName(printer, section, deviceName, manufacturer);
      list.push_back(std::move(entry));
    }
  }
  if (!list.empty()) SortDeviceList(list);
  wsd->Release();
  return static_cast<uint32_t>(list.size());
}

int32_t IsUnlistedObjectId(const NetSearchHit& hit, const SupportSetting& support) {
  const std::u16string oid = Utf16Of(field(hit.sysObjectId, sizeof hit.sysObjectId));
  for (const std::u16string& e : support.sysObjectIds) {
    if (e.empty()) continue;
    if (e.back() == u'.' ? oid.compare(0, e.size(), e) == 0 : sameNoCase(oid, e)) return 0;
  }
  return 1;
}

std::u16string GetModelNameFromObjectId(const NetSearchHit& hit, const SupportSetting& support) {
  const std::u16string oid = Utf16Of(field(hit.sysObjectId, sizeof hit.sysObjectId));
  for (size_t i = 0; i < support.sysObjectIds.size(); ++i)
    if (!support.sysObjectIds[i].empty() && sameNoCase(support.sysObjectIds[i], oid))
      return i < support.netModelNames.size() ? support.netModelNames[i] : std::u16string();
  return {};
}

void SortDeviceList(std::vector<DeviceEntry>& list) {
  std::vector<DeviceEntry> taken = std::move(list);
  // A moved-from vector is valid but its content is unspecified, so it is emptied before being
  // refilled.
  list.clear();
  for (DeviceEntry& e : taken) {
    // Inserting before the first greater address keeps entries with equal ones in their earlier
    // order: B, a, b becomes a, B, b.
    auto at = std::find_if(list.begin(), list.end(),
                           [&](const DeviceEntry& d) { return compareNoCase(d.macAddress, e.macAddress) > 0; });
    list.insert(at, std::move(e));
  }
}

}  // namespace probe
