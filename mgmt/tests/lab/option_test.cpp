// The option readers against the lab's printer agent, one fixture per MIB
// layout, cross-checked with Net-SNMP's tools.
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "lab_util.h"
#include "printer_agent.h"
#include "util/CPmcList.h"
#include "util/CVDMPluginUSM.h"
#include "vdm/CVDMGenericOption.h"

namespace {
const std::string kFixtures = std::string(PEL_LAB_DIR) + "/fixtures/";

struct Expected {
  std::string object_id, name, descr;
  struct Line {
    std::string kind, key, value;
    int index;
  };
  std::vector<Line> lines;
};

Expected load_expected(const std::string& path) {
  Expected e;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream s(line);
    std::string kind;
    s >> kind;
    std::string rest;
    if (kind == "sysobjectid" || kind == "sysname" || kind == "sysdescr") {
      std::getline(s >> std::ws, rest);
      (kind == "sysobjectid" ? e.object_id : kind == "sysname" ? e.name : e.descr) = rest;
      continue;
    }
    Expected::Line l;
    l.kind = kind;
    s >> l.key >> l.index;
    std::getline(s >> std::ws, l.value);
    e.lines.push_back(l);
  }
  return e;
}

// Every key of the older layout's vocabulary.
const std::set<std::string>& all_keys() {
  static const std::set<std::string> keys = [] {
    std::set<std::string> k;
    for (const auto& l : load_expected(kFixtures + "older.expected").lines) k.insert(l.key);
    return k;
  }();
  return keys;
}

class Usm {
 public:
  // version 2 uses built-in user 1 at authPriv (MD5/DES).
  explicit Usm(int32_t version) : usm_(new CVDMPluginUSM) {
    VDMUSMData record{};
    record.security_level = 2;
    record.auth_protocol = 1;
    record.priv_protocol = 1;
    usm_->assign(version, record, 1);
  }
  ~Usm() { usm_->destroy(); }
  CVDMPluginUSM* get() { return usm_; }

 private:
  CVDMPluginUSM* usm_;
};

// "!N" is a status, anything else the value's text.
std::string answer(const CVDMDevCommOption& r, const Expected::Line& l) {
  int32_t status;
  std::string got;
  if (l.kind == "bool") {
    bool v = false;
    status = r.get_option(l.key.c_str(), &v, l.index);
    got = v ? "1" : "0";
  } else if (l.kind == "int") {
    int32_t v = 0;
    status = r.get_option(l.key.c_str(), &v, l.index);
    got = std::to_string(v);
  } else {
    const char* v = nullptr;
    status = r.get_option(l.key.c_str(), &v, l.index);
    got = v ? v : "";
  }
  return status != 0 ? "!" + std::to_string(status) : got;
}

void expect_all_keys(const CVDMDevCommOption& r, const Expected& e, const std::string& label) {
  std::set<std::string> seen;
  for (const auto& l : e.lines) {
    EXPECT_EQ(answer(r, l), l.value) << label << " " << l.kind << " " << l.key << " [" << l.index << "]";
    seen.insert(l.key);
  }
  EXPECT_EQ(seen, all_keys()) << label;
}

std::vector<std::string> walk_values(const std::string& address, const std::string& column) {
  std::istringstream out(run("snmpwalk -v1 -c walnut -On -Oqv " + address + " " + column + " 2>/dev/null"));
  std::vector<std::string> values;
  for (std::string line; std::getline(out, line);) {
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    values.push_back(line);
  }
  return values;
}
}  // namespace

TEST(LabOptions, EveryKeyOfBothLayoutsOverV1AndV3) {
  REQUIRE_NETLAB();
  struct Fixture {
    const char* name;
    const char* address;
    int32_t type;
  } fixtures[] = {{"older", "192.0.2.21", 0}, {"newer", "192.0.2.22", 1}};
  for (const Fixture& f : fixtures) {
    Expected e = load_expected(kFixtures + f.name + ".expected");
    PrinterAgent agent({std::string(f.address) + "/24"}, kFixtures + f.name + ".data", e.object_id, e.name, e.descr);
    ASSERT_TRUE(agent.ready()) << f.name;
    for (int32_t version : {0, 2}) {
      std::string label = std::string(f.name) + (version ? " v3" : " v1");
      Usm usm(version);
      CVDMGenericOption reader;
      ASSERT_EQ(reader.Init(IPmcNetworkAddress::kIpv4, f.address, usm.get(), 2000, 1, 0), 0) << label;
      EXPECT_EQ(reader.getAccessDeviceType(), f.type) << label;
      ASSERT_EQ(reader.refresh_options(), 0) << label;
      expect_all_keys(reader, e, label);
      if (f.type == 0 && version == 0) {
        // Trays agree with Net-SNMP's walk of the same agent.
        auto names = walk_values(f.address, "1.3.6.1.2.1.43.8.2.1.13");
        auto levels = walk_values(f.address, "1.3.6.1.2.1.43.8.2.1.9");
        int32_t count = 0;
        ASSERT_EQ(reader.get_option("NumberOfInputTray", &count, 0), 0);
        ASSERT_EQ(size_t(count), names.size());
        for (int i = 0; i < count; ++i) {
          const char* name = nullptr;
          ASSERT_EQ(reader.get_option("InputTrayName", &name, i), 0);
          EXPECT_EQ(name, names[i]);
          int32_t sheets = 0;
          ASSERT_EQ(reader.get_option("InputTrayMaxCapacityInSheets", &sheets, i), 0);
          EXPECT_EQ(std::to_string(sheets), levels[i]);
        }
        // A copy answers like the original once the original is gone.
        auto* original = new CVDMGenericOption(reader);
        CVDMGenericOption copy(*original);
        original->destroy();
        expect_all_keys(copy, e, label + " copy");
        EXPECT_TRUE(copy.is_supported_OID("1.3.6.1.4.1.66604.1.11.9"));
        EXPECT_FALSE(copy.is_supported_OID("1.3.6.1.4.1.66605"));
      }
    }
  }
}

namespace {
// A data file made from a fixture with lines replaced or added.
std::string derived(const TempDir& dir, const char* name, const std::map<std::string, std::string>& changes,
                    const std::vector<std::string>& extra = {}) {
  std::string path = dir.file((std::string(name) + ".data").c_str());
  std::ofstream out(path);
  std::ifstream in(kFixtures + "older.data");
  for (std::string line; std::getline(in, line);) {
    std::string oid = line.substr(0, line.find(' '));
    auto it = changes.find(oid);
    if (it == changes.end()) out << line << "\n";
    else if (!it->second.empty()) out << oid << " " << it->second << "\n";
  }
  for (const std::string& line : extra) out << line << "\n";
  return path;
}

int count_lines_with(const std::string& path, const std::string& text) {
  std::ifstream in(path);
  int n = 0;
  for (std::string line; std::getline(in, line);) n += line.find(text) != std::string::npos;
  return n;
}
}  // namespace

// What the reader does with devices it must not trust or need not ask.
TEST(LabOptions, DeviceTableEdges) {
  REQUIRE_NETLAB();
  TempDir dir;
  const std::string hr = ".1.3.6.1.2.1.25.3.2.1.";
  {
    // No device 104: no fax request (counted at the agent), FAXType stays 0;
    // a 101st row is not stored; a ROM version with an overflowing number
    // ends the refresh after the device table with -1.
    std::vector<std::string> extra;
    for (int i = 0; i < 100; ++i) {
      std::string row = std::to_string(200 + i);
      extra.push_back(hr + "1." + row + " integer " + (i == 99 ? "103" : row));
      extra.push_back(hr + "3." + row + " string unit " + row);
      extra.push_back(hr + "5." + row + " integer 2");
    }
    // Without group 22's object the setting stays at its default.
    std::string data = derived(dir, "no-fax",
                               {{hr + "1.104", "integer 99"}, {".1.3.6.1.4.1.66605.8.74.6.2.1.7.2.101.143.48", ""}},
                               extra);
    std::ofstream(data + ".requests").flush();
    PrinterAgent agent({"192.0.2.23/24"}, data, "1.3.6.1.4.1.66604.1.11.93.1", "edge", "edge");
    ASSERT_TRUE(agent.ready());
    Usm usm(0);
    CVDMGenericOption reader;
    ASSERT_EQ(reader.Init(IPmcNetworkAddress::kIpv4, "192.0.2.23", usm.get(), 2000, 1, 0), 0);
    ASSERT_EQ(reader.refresh_options(), 0);
    EXPECT_EQ(count_lines_with(data + ".requests", "66605.8.64.4.2.1.5.10"), 0);
    EXPECT_EQ(count_lines_with(data + ".requests", "66605.8.53.13.2.1.6.104.1.1"), 0);
    bool fax = true, copier = true;
    EXPECT_EQ(reader.get_option("FAXUnit", &fax, 0), 0);
    EXPECT_FALSE(fax);
    // Device 103 is in the table's last row, beyond the hundredth.
    EXPECT_EQ(reader.get_option("Copier", &copier, 0), 0);
    EXPECT_FALSE(copier);
    int32_t fax_type = -1;
    EXPECT_EQ(reader.get_option("FAXType", &fax_type, 0), 0);
    EXPECT_EQ(fax_type, 0);
    // A second refresh starts from the defaults again.
    ASSERT_EQ(reader.refresh_options(), 0);
    int32_t freemode = -1;
    EXPECT_EQ(reader.get_option("MonochromeFreemodeSetting", &freemode, 0), 0);
    EXPECT_EQ(freemode, 2);
  }
  {
    std::string data = derived(dir, "bad-rom", {{hr + "3.10", "string Printer Controller v2.4294967296.3 - Processor"}});
    PrinterAgent agent({"192.0.2.24/24"}, data, "1.3.6.1.4.1.66604.1.11.93.1", "edge", "edge");
    ASSERT_TRUE(agent.ready());
    Usm usm(0);
    CVDMGenericOption reader;
    ASSERT_EQ(reader.Init(IPmcNetworkAddress::kIpv4, "192.0.2.24", usm.get(), 2000, 1, 0), 0);
    EXPECT_EQ(reader.refresh_options(), -1);
    bool disk = false;
    EXPECT_EQ(reader.get_option("HardDisk", &disk, 0), 0);
    EXPECT_TRUE(disk);  // the device table is stored
    int32_t major = -1, trays = -1;
    EXPECT_EQ(reader.get_option("PrinterRomVersionMajor", &major, 0), 0);
    EXPECT_EQ(major, 0);
    EXPECT_EQ(reader.get_option("NumberOfInputTray", &trays, 0), 0);
    EXPECT_EQ(trays, 0);  // group 7 never ran
  }
}
