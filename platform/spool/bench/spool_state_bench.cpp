// Times the spooler's state store: adds printers with printer data and
// enumerates them, in a fresh root per round. Prints each round and the median.
//   spool_state_bench [ROUNDS] [PRINTERS] [VALUES]   (defaults 5 200 50)
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_root.h"
#include "platform/spool_store.h"

namespace {

// Returns the seconds for adding and enumerating together. A failed call or a wrong count ends the
// program, so a time that is returned stands for completed work.
double one_round(int printers, int values) {
  const std::string dir = fresh_spool_root("pel-spool-bench");
  std::string error;

  // The clock starts after the root and its driver are set up, which keeps that work out of the
  // figure.
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < printers; ++i) {
    pel::SpoolPrinter p;
    p.name = "Plotter " + std::to_string(i);
    p.driver = "PEL Wide";
    p.port = "FILE:";
    p.comment = "bench";
    if (!pel::SpoolStore::add_printer(p, &error)) {
      std::fprintf(stderr, "add_printer: %s\n", error.c_str());
      std::exit(1);
    }
    for (int v = 0; v < values; ++v) {
      pel::SpoolValue value{4, std::string("\x01\x02\x03\x04", 4)};
      if (!pel::SpoolStore::set_printer_data(p.name, "PrinterDriverData", "Value " + std::to_string(v), value)) {
        std::fprintf(stderr, "set_printer_data failed\n");
        std::exit(1);
      }
    }
  }
  size_t seen = 0;
  // Everything is read back through the store, and the values are counted over all keys of each
  // printer.
  for (const auto& p : pel::SpoolStore::printers())
    for (const auto& [key, vals] : pel::SpoolStore::printer_data(p.name)) seen += vals.size();
  // The time is taken before the count is checked and the folder removed, so neither is part of
  // it.
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // With the defaults this expects 200 x 50 = 10,000 values.
  if (seen != size_t(printers) * size_t(values)) {
    std::fprintf(stderr, "enumerated %zu values, wanted %d\n", seen, printers * values);
    std::exit(1);
  }
  std::error_code ec;
  // With `ec` passed, a failed removal does not throw, and the round still counts.
  std::filesystem::remove_all(dir, ec);
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
  const int printers = argc > 2 ? std::atoi(argv[2]) : 200;
  const int values = argc > 3 ? std::atoi(argv[3]) : 50;
  // Zero values is allowed and times the printers alone. Text that is no number reads as 0, so it
  // is refused for the first two arguments but accepted for the third.
  if (rounds < 1 || printers < 1 || values < 0) {
    std::fprintf(stderr, "usage: spool_state_bench [ROUNDS] [PRINTERS] [VALUES]\n");
    return 2;
  }
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    times.push_back(one_round(printers, values));
    std::printf("round %d: %.3f s\n", r + 1, times.back());
  }
  // Sorting comes after the rounds are printed in the order they ran. With 5 rounds the median is
  // index 2, the third fastest; an even count takes the slower of the middle two.
  std::sort(times.begin(), times.end());
  std::printf("median of %d rounds, %d printers x %d values, add and enumerate: %.3f s\n", rounds, printers, values,
              times[times.size() / 2]);
  return 0;
}
