// Moves a job's bytes to where they go: a file, or a raw TCP peer.
#pragma once
#include <string>

namespace pel::spool {

class PortSender {
 public:
  // Copies the byte file to path through a temporary file beside it; an
  // existing device or pipe at path is written into, never replaced.
  static bool to_file(const std::string& bytes_path, const std::string& path, std::string* error);
  // Connects, sends everything, half-closes and waits for the peer to close.
  // timeout_seconds bounds the connect and each wait for the peer.
  // A connected stream socket (non-blocking, close-on-exec) or -1 with the reason.
  static int connect_tcp(const std::string& host, int port, int timeout_seconds, std::string* error);
  // Writes the byte file to an existing device file (a line printer's), never creating one.
  static bool to_device(const std::string& bytes_path, const std::string& device, std::string* error);
  static bool to_tcp(const std::string& bytes_path, const std::string& host, int port, int timeout_seconds,
                     std::string* error);
};

}  // namespace pel::spool
