// Stands in for an installer program of the model's software on a test
// medium. It reads "fakeinstaller.ini" beside itself, one "key=value" a line:
//   exit=N           the exit status (0 when absent)
//   result_file=F    writes F beside itself: section "ResponseResult" with
//   result_code=N    "ResultCode" N
//   record=PATH      appends the folder it runs from and its arguments
//                    ("folder=...", then "args=A|B|...") to PATH
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

int main(int argc, char** argv) {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return 99;
  std::string folder(self, static_cast<size_t>(n));
  folder = folder.substr(0, folder.find_last_of('/'));
  std::map<std::string, std::string> settings;
  std::ifstream in(folder + "/fakeinstaller.ini");
  for (std::string line; std::getline(in, line);) {
    const size_t eq = line.find('=');
    if (eq != std::string::npos) settings[line.substr(0, eq)] = line.substr(eq + 1);
  }
  if (settings.count("record")) {
    std::ofstream record(settings["record"], std::ios::app);
    record << "folder=" << folder << "\nargs=";
    for (int i = 1; i < argc; ++i) record << (i > 1 ? "|" : "") << argv[i];
    record << "\n";
  }
  if (settings.count("result_file"))
    std::ofstream(folder + "/" + settings["result_file"]) << "[ResponseResult]\r\nResultCode=" << settings["result_code"]
                                                          << "\r\n";
  return settings.count("exit") ? std::stoi(settings["exit"]) : 0;
}
