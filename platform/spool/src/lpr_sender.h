// Sends a job to a line printer daemon by RFC 1179's "receive a printer job":
// the control file first, then the data file with its exact byte count.
#pragma once
#include <cstdint>
#include <string>

namespace pel::spool {

struct LprJob {
  uint32_t id = 0;        // the job number's last three digits name the files
  std::string host;       // this machine, for the control file and file names
  std::string user;
  std::string document;
};

class LprSender {
 public:
  // false with the reason when the daemon refused or did not answer in time.
  static bool send(const std::string& bytes_path, const std::string& host, int port, const std::string& queue,
                   const LprJob& job, int timeout_seconds, std::string* error);
  // The control file's text (fields cleaned of anything that would end a line).
  static std::string control_file(const LprJob& job, const std::string& data_file_name);
  // "cfA" or "dfA", the job number's three digits and the host.
  static std::string file_name(const char* prefix, const LprJob& job);
};

}  // namespace pel::spool
