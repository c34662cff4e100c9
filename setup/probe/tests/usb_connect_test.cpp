// The USB printer class against a sysfs tree of the test's own and a device
// file stood in for by a socket pair (no USB hardware reaches the tests):
// enumeration, the 1284 device id, blocking exchanges and the overlapped
// exchange's time budget.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "device/usb_connect_ex.h"
#include "fake_printer.h"
#include "platform/winerror.h"
#include "probe_test_util.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace probe::testutil;
using Lines = std::vector<std::u16string>;

// PEL_SYSFS_ROOT and PEL_DEV_ROOT in a folder of the test's own.
class UsbTree {
 public:
  UsbTree() {
    setenv("PEL_SYSFS_ROOT", (dir_ / "sys").c_str(), 1);
    setenv("PEL_DEV_ROOT", (dir_ / "devroot").c_str(), 1);
    fs::create_directories(dir_ / "sys/class/usbmisc");
    fs::create_directories(dir_ / "sys/bus/usb/drivers/usblp");
    fs::create_directories(dir_ / "sys/bus/usb/drivers/usbfs");
  }
  ~UsbTree() {
    unsetenv("PEL_SYSFS_ROOT");
    unsetenv("PEL_DEV_ROOT");
  }
  // An lp device on interface `interface` ("1-1.2:1.0"), bound to `driver`.
  void Add(int lp, const std::string& interface, const std::string& driver, const std::string& id) {
    const std::string name = "lp" + std::to_string(lp);
    const fs::path iface = fs::path(dir_ / "sys/devices/pci0000:00/usb1") / interface;
    fs::create_directories(iface / "usbmisc" / name);
    fs::create_symlink(fs::path(dir_ / "sys/bus/usb/drivers") / driver, iface / "driver");
    fs::create_symlink("../../../" + interface, iface / "usbmisc" / name / "device");
    writeFile((iface / "ieee1284_id").string(), id + "\n");
    fs::create_symlink(iface / "usbmisc" / name, fs::path(dir_ / "sys/class/usbmisc") / name);
  }
  std::string Dev(int lp) const { return dir_ / ("devroot/dev/usb/lp" + std::to_string(lp)); }

 private:
  TempDir dir_;
};

// The connection with the device file behind a socket pair and a clock
// that counts its pauses.
class FakeUsb : public probe::CUSBConnectEx {
 public:
  FakeUsb(FakePrinter* printer, int clientEnd) : printer_(printer) {
    SetOpener([clientEnd](const std::string&, bool overlapped) {
      const int fd = dup(clientEnd);
      fcntl(fd, F_SETFL, overlapped ? O_NONBLOCK : 0);
      return fd;
    });
  }
  uint64_t FakeMs() const { return fakeMs_; }
  int Pauses() const { return pauses_; }

 protected:
  int WaitReady(bool forRead, uint32_t ms) override {
    if (!forRead || !printer_) return CUSBConnect::WaitReady(forRead, 0);
    const int r = printer_->ClientWait(fd_);
    if (r == 0) fakeMs_ += ms;
    return r;
  }
  void Pause(uint32_t ms) override {
    fakeMs_ += ms;
    ++pauses_;
  }

 private:
  FakePrinter* printer_;
  uint64_t fakeMs_ = 0;
  int pauses_ = 0;
};

// A pty as the device file with the printer on its master side, on a clock
// of the test's own: every `stepMs` it sends one byte (never a form feed);
// with 0 it stays silent.
class PtyDevice : public probe::CUSBConnect {
 public:
  explicit PtyDevice(uint32_t stepMs) : step_(stepMs), next_(stepMs) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
    slave_ = ptsname(master_);
    // Raw, as a printer's line is: the request is not echoed to the reader.
    const int fd = ::open(slave_.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (fd >= 0 && tcgetattr(fd, &t) == 0) {
      cfmakeraw(&t);
      tcsetattr(fd, TCSANOW, &t);
    }
    if (fd >= 0) ::close(fd);
  }
  ~PtyDevice() override {
    if (master_ >= 0) ::close(master_);
  }
  std::u16string Path() const { return u16(slave_); }
  uint32_t Clock() const { return clock_; }
  // Waits that ran out with time left to wait.
  int EmptyWaits() const { return emptyWaits_; }
  int Pauses() const { return pauses_; }
  std::string Taken() const {
    std::string bytes(4096, '\0');
    fcntl(master_, F_SETFL, O_NONBLOCK);
    const ssize_t n = ::read(master_, bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return bytes;
  }

 protected:
  int WaitReady(bool forRead, uint32_t ms) override {
    if (!forRead) {
      const int r = CUSBConnect::WaitReady(false, 0);
      if (r == 0) clock_ += ms;
      return r;
    }
    if (step_ && next_ - clock_ <= ms) {
      clock_ = next_;
      next_ += step_;
      if (::write(master_, "x", 1) != 1) return -1;
      // Until the pty has handed the byte on: no time on the clock.
      return CUSBConnect::WaitReady(true, 10000);
    }
    if (ms > 0) ++emptyWaits_;
    clock_ += ms;
    return CUSBConnect::WaitReady(true, 0);
  }
  void Pause(uint32_t ms) override {
    clock_ += ms;
    ++pauses_;
  }
  uint32_t TickMs() const override { return clock_; }

 private:
  int master_ = -1;
  std::string slave_;
  uint32_t step_;
  uint32_t next_;
  uint32_t clock_ = 0;
  int emptyWaits_ = 0;
  int pauses_ = 0;
};

// However many reads and attempts an exchange makes, a device that does not
// answer holds it for the read bound and the caller's pauses, no longer.
TEST(UsbConnect, SilentDeviceEndsTheExchangeWithinItsBound) {
  const uint32_t bound = probe::CUSBConnect::kReadBoundMs;
  struct Case {
    const char* name;
    uint32_t stepMs, pauseMs, attempts;
    int emptyWaits;
  } cases[] = {
      {"silent, the address inquiry's 6 attempts", 0, 500, 6, 1},
      {"silent, the wireless commands' 30 attempts", 0, 100, 30, 1},
      {"a byte a second, never a whole reply", 1000, 100, 30, 0},
      {"a byte every 4.9 s", 4900, 100, 30, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyDevice usb(c.stepMs);
    const std::u16string path = usb.Path();
    ASSERT_FALSE(path.empty());
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(usb.Exchange(&path, u"@PJL INFO IWATCPIP\r\n", c.pauseMs, c.attempts));
    EXPECT_EQ(GetLastError(), WAIT_TIMEOUT);
    EXPECT_EQ(usb.Clock(), bound + c.attempts * c.pauseMs);
    EXPECT_EQ(usb.EmptyWaits(), c.emptyWaits);
    EXPECT_EQ(usb.Pauses(), static_cast<int>(c.attempts));
    EXPECT_EQ(usb.Taken(), "\x1b%-12345X@PJL INFO IWATCPIP\r\n\x1b%-12345X");
  }
}

TEST(UsbConnect, DeviceTakingNothingEndsTheWriteAtTheBound) {
  // A line the printer reads nothing from, full before the command.
  int ends[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const int small = 1;
  setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  fcntl(ends[0], F_SETFL, O_NONBLOCK);
  const std::string fill(4096, 'x');
  while (write(ends[0], fill.data(), fill.size()) > 0) {
  }
  fcntl(ends[0], F_SETFL, 0);
  PtyDevice usb(0);
  usb.SetOpener([&ends](const std::string&, bool) { return dup(ends[0]); });
  const std::u16string path = u"/dev/usb/lp0";
  SetLastError(ERROR_SUCCESS);
  EXPECT_FALSE(usb.Exchange(&path, u"@PJL INFO IWATCPIP\r\n", 500, 6));
  EXPECT_EQ(GetLastError(), WAIT_TIMEOUT);
  EXPECT_EQ(usb.Clock(), probe::CUSBConnect::kReadBoundMs);
  EXPECT_EQ(usb.Pauses(), 0);
  close(ends[0]);
  close(ends[1]);
}

TEST(UsbConnect, PrinterClassDevicesOfUsblp) {
  UsbTree tree;
  tree.Add(0, "1-1.2:1.0", "usblp", "MFG:Pel;MDL:WF 100;");
  tree.Add(3, "1-4:1.1", "usbfs", "MFG:Pel;MDL:Other;");
  tree.Add(1, "2-3:1.0", "usblp", "MFG:Pel;MDL:WF 200;");
  probe::CUSBConnect usb;
  ASSERT_TRUE(usb.EnumPrinters());
  ASSERT_EQ(usb.Devices().size(), 2u);
  struct Expected {
    const char16_t* location;
    std::string path;
    uint32_t port;
  } expected[] = {{u"usb-1-1.2", tree.Dev(0), 1}, {u"usb-2-3", tree.Dev(1), 2}};
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(usb.Devices()[i].location, expected[i].location);
    EXPECT_EQ(u8(usb.Devices()[i].devicePath), expected[i].path);
    EXPECT_EQ(usb.Devices()[i].port, expected[i].port);
  }
  usb.SetCurrent(2);
  std::u16string location = u"x";
  EXPECT_TRUE(usb.GetLocation(&location));
  EXPECT_EQ(location, u"");
}

TEST(UsbConnect, NoPrinterClassDevices) {
  UsbTree tree;
  tree.Add(0, "1-1:1.0", "usbfs", "MFG:Pel;MDL:WF 100;");
  probe::CUSBConnect usb;
  EXPECT_FALSE(usb.EnumPrinters());
  EXPECT_TRUE(usb.Devices().empty());
}

TEST(UsbConnect, DeviceIds) {
  struct Case {
    const char* id;
    size_t fields;
    const char16_t* model;         // exact key
    const char16_t* manufacturer;  // exact key
    const char16_t* modelName;     // keys as substrings, manufacturer first
  } cases[] = {
      {"MFG:Pel;MDL:WF 100;CMD:PJL;", 3, u"WF 100", u"Pel", u"Pel WF 100"},
      {"MFG:Pel;MDL:WF 100;CMD:PJL", 2, u"WF 100", u"Pel", u"Pel WF 100"},
      {"MANUFACTURER:  Pel Works ;MODEL:WF 100 ;", 2, u"WF 100 ", u"  Pel Works ", u"Pel Works WF 100 "},
      {"MDL:WF 100;MFG:Pel;", 2, u"WF 100", u"Pel", u"WF 100"},
      {"mfg:Pel;mdl:WF 100;", 2, u"", u"", u""},
      {"MFG :Pel;MDL:WF 100;", 2, u"WF 100", u"", u"Pel WF 100"},
      {"no fields at all", 0, u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    UsbTree tree;
    tree.Add(0, "1-1:1.0", "usblp", c.id);
    probe::CUSBConnectEx usb;
    usb.SetOpener([](const std::string&, bool) { return ::open("/dev/null", O_RDWR); });
    ASSERT_TRUE(usb.EnumPrinters());
    usb.SetCurrent(0);
    EXPECT_EQ(usb.ParseDeviceId(u16(c.id)), c.fields);
    EXPECT_EQ(usb.GetModelFromDeviceId(u16(c.id)), c.model);
    EXPECT_EQ(usb.GetManufacturer(), c.manufacturer);
    EXPECT_EQ(usb.GetModelName(), c.modelName);
  }
}

TEST(UsbConnect, BlockingExchanges) {
  const std::u16string start = u"@PJL SETPREWLPARAMSSTART\r\n";
  const std::u16string setup = u"@PJL SETPREWLPARAMSSSID SSID=\"lab\"\r\n" + start;
  struct Case {
    const char* name;
    std::u16string command;
    std::u16string echo;
    PrinterScript script;
    bool result;
    Lines lines;
    int pauses;
  } cases[] = {
      {"echo text checked", setup, start, {{"@PJL SETPREWLPARAMSSTART\r\n3\r\n\f"}, false}, true, {u"3"}, 0},
      {"reply in chunks", u"@PJL INFO ID\r\n", u"", {{"@PJL INFO ID\r\n", "\"MO", "DEL\"\r\n\f"}, false}, true,
       {u"\"MODEL\""}, 0},
      {"echo of the whole command fails the echo text", setup, start,
       {{"@PJL SETPREWLPARAMSSSID SSID=\"lab\"\r\n\f"}, true}, false, {}, 30},
      {"silent device: each read gives up", u"@PJL INFO ID\r\n", u"", {{}, false}, false, {}, 30},
      {"a reply over 1 MiB is refused", u"@PJL INFO ID\r\n", u"",
       {{"@PJL INFO ID\r\n" + std::string(1 << 20, 'x') + "\f"}, true}, false, {}, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter printer(c.script, FakePrinter::Usb{});
    FakeUsb usb(&printer, printer.ClientEnd());
    const std::u16string path = u"/dev/usb/lp0";
    EXPECT_EQ(usb.Exchange(&path, c.command, 100, 30, c.echo) != FALSE, c.result);
    EXPECT_EQ(usb.Pauses(), c.pauses);
    if (c.result) {
      Lines lines;
      usb.Pjl().SetLinePosition(0);
      std::u16string line;
      while (usb.Pjl().GetNextLine(&line)) lines.push_back(line);
      EXPECT_EQ(lines, c.lines);
    }
    EXPECT_EQ(printer.Request(), "\x1b%-12345X" + u8(c.command) + "\x1b%-12345X");
  }
}

TEST(UsbConnect, OverlappedExchange) {
  UsbTree tree;
  tree.Add(0, "1-1:1.0", "usblp", "MFG:Pel;MDL:WF 100;");
  const std::u16string mac = u"@PJL INFO WLMACADDRESS\r\n";
  {
    // The answer in three chunks, whole with its form feed.
    FakePrinter printer({{"@PJL INFO WLMAC", "ADDRESS\r\nWLMACADDRESS=00809", "20A0B51\r\n\f"}, false},
                        FakePrinter::Usb{});
    FakeUsb usb(&printer, printer.ClientEnd());
    ASSERT_TRUE(usb.EnumPrinters());
    usb.SetCurrent(0);
    EXPECT_EQ(usb.SendCommand(mac, 0, 2, mac), 1);
    std::u16string line;
    usb.Pjl().SetLinePosition(0);
    ASSERT_TRUE(usb.Pjl().GetNextLine(&line));
    EXPECT_EQ(line, u"WLMACADDRESS=0080920A0B51");
  }
  {
    // A device that takes nothing: ten polls use the budget, no read follows.
    int ends[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    const int small = 1;
    setsockopt(ends[0], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
    fcntl(ends[0], F_SETFL, O_NONBLOCK);
    const std::string fill(4096, 'x');
    while (write(ends[0], fill.data(), fill.size()) > 0) {
    }
    FakeUsb usb(nullptr, ends[0]);
    ASSERT_TRUE(usb.EnumPrinters());
    usb.SetCurrent(0);
    EXPECT_EQ(usb.SendCommand(mac, 0, 2, mac), 0);
    EXPECT_EQ(usb.Pauses(), 10);
    EXPECT_EQ(usb.FakeMs(), 1000u);
    close(ends[0]);
    close(ends[1]);
  }
}

}  // namespace
