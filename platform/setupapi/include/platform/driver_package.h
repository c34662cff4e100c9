// A printer driver package: its INF, the models it offers per environment,
// what a model's install section copies and where each file lies in the
// package (folders, compressed files, cabinets). Paths from the INF never
// leave the package's folder, and links in it are not followed.
#pragma once
#include <string>
#include <vector>

#include "platform/inf_file.h"
#include "platform/wintypes.h"

namespace pel::setup {

struct DriverEnvironment {
  const char* name;             // "Windows x64"
  const char16_t* decoration;   // "NTamd64": models and install sections
  const char16_t* platform;     // "amd64": SourceDisksNames and SourceDisksFiles
  const char* folder;           // "x64": the spooler's driver folder
};

// "Windows x64" or "Windows NT x86" (without case); null for any other.
const DriverEnvironment* driver_environment(const std::string& name);

// A file an install section copies: its name in the driver folder and in the package.
struct PackageFile {
  std::string target;
  std::string source;
  // Its section goes to the colour folder (DestinationDirs 23 or 66003).
  bool colour = false;
};

struct PackageDriver {
  std::string name;
  std::string environment;
  std::string driver_file, data_file, config_file, help_file;  // as listed, "NAME.dll" kept
  std::vector<PackageFile> files;  // every file to copy, the four above included
  std::string version;             // DriverVer after its comma
  std::string date;                // DriverVer before it
};

// A listed "NAME.dll" is the package's "NAME.so" and "NAME.res"; other names are themselves.
std::vector<std::string> real_file_names(const std::string& listed);

class DriverPackage {
 public:
  DWORD open(const std::string& inf_path, std::string* why = nullptr);
  const InfFile& inf() const { return inf_; }
  const std::string& folder() const { return folder_; }
  const std::string& inf_path() const { return inf_path_; }

  // The model names the package offers for an environment.
  std::vector<std::string> models(const DriverEnvironment& env) const;
  // The first model whose line lists the hardware id (without case); empty
  // when none does.
  std::string model_for_hardware_id(const std::string& hardware_id, const DriverEnvironment& env) const;
  // ERROR_UNKNOWN_PRINTER_DRIVER when the package lacks the model there.
  DWORD driver(const std::string& model, const DriverEnvironment& env, PackageDriver* out,
               std::string* why = nullptr) const;
  // The package's files (relative to its folder) that a listed source file
  // comes from: the file itself, its compressed form or its cabinet.
  DWORD sources(const std::string& source, const DriverEnvironment& env, std::vector<std::string>* relative,
                std::string* why = nullptr) const;
  // Puts the real files of one package file into `folder` under the target's
  // real names, expanded; the names that landed are added to *landed.
  DWORD fetch(const PackageFile& file, const DriverEnvironment& env, const std::string& folder,
              std::vector<std::string>* landed, std::string* why = nullptr) const;
  // Fetches several files; each cabinet is read once, its members in the
  // order they lie in it, so a folder of the cabinet is decoded only once.
  DWORD fetch_all(const std::vector<PackageFile>& files, const DriverEnvironment& env, const std::string& folder,
                  std::vector<std::string>* landed, std::string* why = nullptr) const;

 private:
  struct Source {
    bool cabinet = false;
    std::string path;    // relative: the file or the cabinet
    std::string member;  // in the cabinet
  };
  std::vector<const InfLine*> model_lines(const DriverEnvironment& env) const;
  DWORD locate(const std::string& real, const std::u16string& listed, const DriverEnvironment& env, Source* out,
               std::string* why) const;

  InfFile inf_;
  std::string inf_path_;
  std::string folder_;
};

// Resolves a relative path under `folder` with names compared without case;
// every step must be a real folder (not a link) and the last a regular file.
// The resolved relative path, or empty.
std::string find_in_package(const std::string& folder, const std::string& relative);

}  // namespace pel::setup
