// One DC_PAPERS query on the 7905 fixture as the printing system asks it:
// open the printer's data file, build the default settings, count the papers
// (every paper through the option constraints), close again.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "CdmDdmDefaults.h"
#include "DCap.h"
#include "SettingsBlocks.h"
#include "ddd_env.h"

namespace {

constexpr WORD kDcPapers = 2;

void DcPapersQuery(benchmark::State& state) {
  DddFixture fixture("7905");
  FixturePrinter printer(fixture, "PW7905.DDD", "Bench");
  if (!fixture.ok() || !printer.ok()) {
    state.SkipWithError("fixture printer not made");
    return;
  }
  std::vector<BYTE> job(TZ_JOBSETTINGS_BYTES), pd(TZ_PRINTERDATA_BYTES);
  LONG answer = 0;
  for (auto _ : state) {
    CDDDFINFO* data = CdddFInf_OpenForPrinter(printer.handle());
    if (!data || CdmDdm_BuildDefaults(data, job.data(), pd.data(), u"Bench") != 1) {
      state.SkipWithError("data file not opened");
      break;
    }
    answer = DCap_Query(printer.handle(), kDcPapers, nullptr, DCAP_DATAFILE | DCAP_SETTINGS, job.data(), pd.data(),
                        data);
    CdddFInf_Close(data);
    benchmark::DoNotOptimize(answer);
  }
  state.counters["papers"] = static_cast<double>(answer);
}
BENCHMARK(DcPapersQuery)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
