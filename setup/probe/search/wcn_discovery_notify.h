// The sink of one Function Discovery search for WCN printers: it picks the
// printer of the current model among the instances the query reports.
// Function Discovery calls it on its own threads while the searching thread
// waits; the choice is made under the object's lock, and the searcher takes
// it once, after the wait, with the MAC address that came with it.
#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "config/trace_log.h"
#include "search/wcn_interfaces.h"

namespace probe::wcn {

class CWcnFdDiscoveryNotify : public FunctionDiscoveryNotification {
 public:
  // `modelName`: the model the search is for (wcnModelName).
  CWcnFdDiscoveryNotify(const CTraceLog* log, std::u16string modelName);
  ~CWcnFdDiscoveryNotify() override;
  CWcnFdDiscoveryNotify(const CWcnFdDiscoveryNotify&) = delete;
  CWcnFdDiscoveryNotify& operator=(const CWcnFdDiscoveryNotify&) = delete;

  HRESULT Init(BOOL softAp);
  HRESULT StartSearch();
  // Waits for the search event up to `limitMs`, then removes the category's
  // instances and closes the event. Always TRUE.
  BOOL WaitForSearch(DWORD limitMs = 120000);
  // The chosen printer's WCN device and the MAC text OnUpdate read for that
  // printer (empty when it had none). Later updates change nothing.
  BOOL GetChosenDevice(std::shared_ptr<WcnDevice>* device, std::u16string* mac);

  HRESULT OnUpdate(int32_t action, uint64_t context, std::shared_ptr<FunctionInstance> instance) override;
  HRESULT OnError(HRESULT error, uint64_t context, const std::u16string& provider) override;
  HRESULT OnEvent(DWORD eventId, uint64_t context, const std::u16string& provider) override;

  // The choice so far (for tests and the trace).
  std::shared_ptr<FunctionInstance> ChosenInstance();
  int32_t ChosenConfigured();

 private:
  BOOL signal();

  const CTraceLog* log_;
  const std::u16string modelName_;
  std::unique_ptr<FunctionDiscovery> discovery_;
  std::unique_ptr<FunctionInstanceCollectionQuery> query_;
  std::mutex lock_;
  std::shared_ptr<FunctionInstance> chosenInstance_;
  int32_t chosenConfigured_ = 0;
  std::u16string chosenMac_;
  bool taken_ = false;
  HANDLE searchEvent_ = nullptr;
};

// Two upper-case hexadecimal digits a byte into `out` (14 characters with
// the end): E_POINTER for a missing pointer, HRESULT_INSUFFICIENT_BUFFER
// beyond 6 bytes.
HRESULT BytesToHex(const uint8_t* bytes, size_t count, char16_t* out, size_t outChars = 14);

}  // namespace probe::wcn
