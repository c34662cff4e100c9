// DrvEscape fed arbitrary codes, sizes and bytes on a device record in
// memory: job state, pages per sheet and the pass-through state come from
// the input too. Input and output buffers are exactly the sizes given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "DrvEntries.h"
#include "ESCAPE.h"
#include "Enable.h"
#include "pesc_PDL.h"

namespace {

constexpr ULONG kCodes[] = {8,      17,     20,     0x1071, 0x1072, 0x1073, 0x1074, 0x5001, 0x5002, 0x5003, 0x5004,
                            0x5005, 0x5006, 0x5007, 0x5008, 0x5009, 0x500A, 0x500B, 0x5010, 0x5011, 0};
constexpr LONG kVersions[] = {0x1010501, 0x1010601, 0x1010701, 0x1020001, 0x1020002};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Eight bytes of set-up (zero when missing), then the escape's input.
  uint8_t head[8] = {};
  const size_t headSize = size < sizeof head ? size : sizeof head;
  if (headSize) std::memcpy(head, data, headSize);
  const uint8_t jobBits = head[0];
  const uint8_t nUp = head[1];
  const uint8_t flags = head[2];
  const uint8_t pick = head[3];
  uint16_t outSize;
  std::memcpy(&outSize, head + 4, sizeof outSize);
  const uint16_t raw = static_cast<uint16_t>(head[6] | head[7] << 8);
  data += headSize;
  size -= headSize;

  auto pdev = std::make_unique<PDEV>();
  auto printerData = std::make_unique<PRINTERDATA>();
  pdev->signature = pdev->signatureEnd = PDEV_SIGNATURE;
  pdev->printerData = printerData.get();
  pdev->settings.devmode.dm.dmPrintQuality = 600;
  pdev->jobState = jobBits;
  pdev->jobOptions.nUp = nUp & 0xF;
  pdev->jobOptions.perPageAnnotation = flags & 1;
  pdev->jobOptions.sheetEndAnnotation = (flags >> 1) & 1;
  pdev->jobOptions.firstOnly = (flags >> 2) & 1;
  pdev->jobOptions.labelsWanted = (flags >> 3) & 1;
  pdev->pageInSheet = jobBits >> 3;
  PassThru_InitState(&pdev->passThru, kVersions[(flags >> 4) % 5], flags & 0x40, flags & 0x80);
  pdev->passThru.on = (jobBits & 1) || (flags & 0x20);

  const size_t n = sizeof kCodes / sizeof kCodes[0];
  const ULONG code = pick < 2 * n ? kCodes[pick % n] : raw;
  std::vector<uint8_t> in(data, data + size);
  std::vector<uint8_t> out(outSize);
  SURFOBJ so{};
  so.dhpdev = reinterpret_cast<DHPDEV>(pdev.get());
  DrvEscape(&so, code, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(), outSize,
            out.empty() ? nullptr : out.data());
  // A second chunk of the same record: the image sequence carries over.
  DrvEscape(&so, code, static_cast<ULONG>(in.size()), in.empty() ? nullptr : in.data(), outSize,
            out.empty() ? nullptr : out.data());
  // The image processing on its own, for records the escape would take.
  if (in.size() >= sizeof(PASSTHRURECORD)) {
    uint32_t part;
    std::memcpy(&part, in.data() + 8, sizeof part);
    if (part <= in.size()) JCTL_PassThroughImage(pdev.get(), in.data(), static_cast<DWORD>(in.size()), in.data() + part);
  }
  Escape_FreeJobInfo(pdev.get());
  return 0;
}
