// The model checks of the 64-bit library, with the driver's data file reader.
#include "DmaModel.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstring>
#include <string>
#include <vector>

#include "CdddFInf.h"
#include "CdmDdmCheck.h"
#include "SettingsBlocks.h"
#include "TzDmItem.h"
#include "peldma.h"
#include "platform/utf.h"

namespace {

constexpr size_t kJobSettingsBytes = 5004;
constexpr size_t kPrinterDataBytes = 3652;
constexpr WORD kModelNameItem = 259;

std::u16string ModelName(void* jobSettings) {
  uint64_t cell = 0;
  WORD type = 0;
  INT size = 0;
  if (!jobSettings || TzDM_GetItem(kModelNameItem, jobSettings, nullptr, &type, &size, &cell) || type != 6) return {};
  const WCHAR* text = nullptr;
  std::memcpy(&text, &cell, sizeof text);
  return text ? std::u16string(text) : std::u16string();
}

// The data file beside this library whose model the device mode names.
CDDDFINFO* OpenModel(void* jobSettings) {
  const std::u16string model = ModelName(jobSettings);
  if (model.empty()) return nullptr;
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&DmaModel_CheckSet), &self) || !self.dli_fname) return nullptr;
  std::string folder = self.dli_fname;
  const size_t slash = folder.find_last_of('/');
  folder = slash == std::string::npos ? std::string(".") : folder.substr(0, slash);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return nullptr;
  CDDDFINFO* found = nullptr;
  while (!found) {
    const dirent* e = readdir(dir);
    if (!e) break;
    std::string name = e->d_name;
    if (name.size() < 5) continue;
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    std::u16string path;
    if (ext != ".DDD" || !pel::utf8_to_utf16(folder + "/" + name, path)) continue;
    WORD status = 0;
    CDDDFINFO* data = CdddFInf_OpenPath(reinterpret_cast<const WCHAR*>(path.c_str()), &status);
    if (!data) continue;
    WCHAR* own = CdddFInf_GetModelName(data, &status);
    if (own && model == std::u16string(own)) found = data;
    else CdddFInf_Close(data);
    if (own) CdddFInf_FreeDefaultValue(own, 6);
  }
  closedir(dir);
  return found;
}

bool IsFlagItem(WORD id) {
  return (id >= 1281 && id <= 1376) || (id >= 4097 && id <= 4128) || (id >= 4667 && id <= 4676);
}

// Whether the value fits the item's field: a flag is on or off, a number
// fits its width (as a signed or an unsigned number).
bool Fits(WORD id, WORD type, uint32_t v) {
  if (IsFlagItem(id)) return v <= 1;
  const int32_t s = static_cast<int32_t>(v);
  switch (type) {
    case 2: case 3: return v <= 0xFFFF || (s < 0 && s >= -0x8000);
    case 8: return v <= 0xFF || (s < 0 && s >= -0x80);
    default: return true;
  }
}

}  // namespace

int DmaModel_CheckSet(const DMACONTEXT* context, WORD id, uint32_t stored) {
  if (!context || !context->jobSettings) return 0;
  CDDDFINFO* data = OpenModel(context->jobSettings);
  if (!data) return 0;
  const DMITEMDESC* row = nullptr;
  int verdict = 0;
  if (TzDM_FindItem(id, &row, nullptr) || !row) {
    verdict = 0;
  } else if (!Fits(id, row->type, stored)) {
    verdict = CDMCHECK_OUT_OF_RANGE;
  } else {
    // Written into copies of the blocks, so that derived items follow, and
    // judged there: the caller's blocks change only for a value taken.
    std::vector<unsigned char> js(static_cast<unsigned char*>(context->jobSettings),
                                  static_cast<unsigned char*>(context->jobSettings) + kJobSettingsBytes);
    std::vector<unsigned char> pd;
    if (context->printerData)
      pd.assign(static_cast<unsigned char*>(context->printerData),
                static_cast<unsigned char*>(context->printerData) + kPrinterDataBytes);
    void* pdp = pd.empty() ? nullptr : pd.data();
    const uint32_t width = row->type == 2 || row->type == 3 ? 2 : row->type == 8 ? 1 : 4;
    if (dma_SetValue(id, js.data(), pdp, row->type, width, &stored) == 0) {
      verdict = CdmDdm_CheckItemValue(data, id, js.data(), pdp);
      if (verdict == CDMCHECK_UNREADABLE) verdict = 0;
    }
  }
  CdddFInf_Close(data);
  return verdict;
}
