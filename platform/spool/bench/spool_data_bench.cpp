// Times the printer-data calls a driver makes while printing: 1,000
// SetPrinterDataW and 1,000 GetPrinterDataW calls spread over 50 printers,
// in a fresh root per round. Prints each round's microseconds per call and
// their medians.
//   spool_data_bench [ROUNDS]   (default 5)
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_root.h"
#include "platform/spool_store.h"
#include "platform/winspool.h"

namespace {

constexpr int kPrinters = 50;
constexpr int kCalls = 1000;

// Bytes are widened one by one without decoding, which suits the ASCII names used here.
std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Microseconds per set call and per get call.
std::pair<double, double> one_round() {
  // This points PEL_ROOT at a new root and adds the driver "PEL Wide", so it must come before the
  // printers that name that driver.
  const std::string dir = fresh_spool_root("pel-data-bench");
  std::string error;
  std::vector<HANDLE> handles;
  for (int i = 0; i < kPrinters; ++i) {
    pel::SpoolPrinter p;
    p.name = "Plotter " + std::to_string(i);
    p.driver = "PEL Wide";
    p.port = "FILE:";
    if (!pel::SpoolStore::add_printer(p, &error)) {
      std::fprintf(stderr, "add_printer: %s\n", error.c_str());
      std::exit(1);
    }
    HANDLE h = nullptr;
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(wide(p.name).c_str(), &h, &all)) std::exit(1);
    handles.push_back(h);
  }
  using clock = std::chrono::steady_clock;
  // Adding and opening the printers is done by now, so only the data calls are timed.
  auto t0 = clock::now();
  for (int i = 0; i < kCalls; ++i) {
    DWORD v = static_cast<DWORD>(i);
    // Printer and name repeat together every 100 calls: calls 0, 50 and 100 all go to "Plotter 0",
    // with Value0, Value10 and Value0. The first 100 calls thus create values and the other 900
    // overwrite them.
    const std::u16string name = u"Value" + wide(std::to_string(i % 20));
    // These calls return an error code, so 0 is success, unlike the BOOL of OpenPrinterW.
    if (SetPrinterDataW(handles[i % kPrinters], name.c_str(), REG_DWORD, reinterpret_cast<BYTE*>(&v), 4) != 0)
      std::exit(1);
  }
  auto t1 = clock::now();
  for (int i = 0; i < kCalls; ++i) {
    DWORD v = 0, type = 0, needed = 0;
    // The same index arithmetic as in the set loop makes sure that each value asked for exists.
    const std::u16string name = u"Value" + wide(std::to_string(i % 20));
    if (GetPrinterDataW(handles[i % kPrinters], name.c_str(), &type, reinterpret_cast<BYTE*>(&v), 4, &needed) != 0)
      std::exit(1);
  }
  auto t2 = clock::now();
  for (HANDLE h : handles) ClosePrinter(h);
  std::filesystem::remove_all(dir);
  return {std::chrono::duration<double, std::micro>(t1 - t0).count() / kCalls,
          std::chrono::duration<double, std::micro>(t2 - t1).count() / kCalls};
}

// The list is taken by value, so sorting leaves the caller's order alone. It must not be empty;
// with an even count the upper of the two middle values is taken.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  // Text that is no number reads as 0 and is raised to 1, so the medians have at least one round.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::vector<double> sets, gets;
  for (int r = 0; r < rounds; ++r) {
    auto [set, get] = one_round();
    sets.push_back(set);
    gets.push_back(get);
    std::printf("round %d: set %.1f us, get %.1f us per call\n", r + 1, set, get);
  }
  std::printf("median: set %.1f us, get %.1f us per call\n", median(sets), median(gets));
  return 0;
}
