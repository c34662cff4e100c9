// Driver packages made at test time: the fixture model's data files from
// dddgen.py, a module and its resources, a model INI and an INF, laid out
// plain, compressed by mscompress or in a gcab cabinet, one folder per
// environment ("amd64", "x86"; the two differ in every file).
#pragma once
#include <string>
#include <vector>

#include "setupapi_fixture.h"

namespace setupapi_test {

enum class PackageKind { plain, szdd, cabinet };

struct PackageFileEntry {
  std::string name;  // in the driver folder
  std::string subfolder;  // on the package's disk ("" or "data")
};

inline std::vector<PackageFileEntry> package_files() {
  return {{"h62pkg.so", ""}, {"h62pkg.res", ""}, {"PW7905.DDD", "data"}, {"PW7905.SUB", "data"}, {"pelmn.ini", ""}};
}

inline std::string package_inf(PackageKind kind, const std::string& version = "1.10.0.0") {
  const std::string disk = kind == PackageKind::cabinet ? "h62pkg.cab" : "";
  return "; The fixture driver's package\r\n"
         "[Version]\r\nSignature=\"$Windows NT$\"\r\nClass=Printer\r\n"
         "ClassGuid={4D36E979-E325-11CE-BFC1-08002BE10318}\r\nProvider=%Maker%\r\n"
         "DriverVer=04/01/2013," + version + "\r\n\r\n"
         "[Manufacturer]\r\n%Maker%=PEL,NTamd64,NTx86\r\n\r\n"
         "[PEL.NTamd64]\r\n\"%Model%\" = PW7905, PELWIDE7905\r\n"
         "[PEL.NTx86]\r\n\"%Model%\" = PW7905, PELWIDE7905\r\n\r\n"
         "[PW7905]\r\nCopyFiles=PW7905_FILES,@pelmn.ini\r\nDataSection=PW7905_DATA\r\n\r\n"
         "[PW7905_DATA]\r\nDriverFile=h62pkg.dll\r\nConfigFile=h62pkg.dll\r\nDataFile=PW7905.DDD\r\n"
         "HelpFile=\r\n\r\n"
         "[PW7905_FILES]\r\nh62pkg.dll\r\nPW7905.DDD\r\nPW7905.SUB\r\n\r\n"
         "[SourceDisksNames.amd64]\r\n1 = %Disk%," + disk + ",,\\amd64\r\n"
         "[SourceDisksNames.x86]\r\n1 = %Disk%," + disk + ",,\\x86\r\n\r\n"
         "[SourceDisksFiles]\r\nh62pkg.dll = 1\r\nPW7905.DDD = 1, data\r\nPW7905.SUB = 1,data\r\npelmn.ini = 1\r\n\r\n"
         "[Strings]\r\nMaker=\"PEL\"\r\nModel=\"PEL Wide 7905\"\r\nDisk=\"PEL driver disk\"\r\n";
}

// Makes the package in `folder` (package.inf beside "amd64" and "x86"), and
// the files the driver folder should get in `folder`/expected/<platform>,
// as msexpand or cabextract give them. False when a tool failed.
inline bool make_package(const std::string& folder, PackageKind kind, const std::string& version = "1.10.0.0") {
  namespace fs = std::filesystem;
  const std::string gen = folder + "/gen";
  fs::create_directories(gen);
  if (run("python3 '" PEL_DDDGEN "' '" PEL_DDD_FIXTURES "/model7905.json' '" + gen + "' > /dev/null") != 0)
    return false;
  for (const std::string platform : {"amd64", "x86"}) {
    const std::string disk = folder + "/" + platform, plain = folder + "/plain/" + platform;
    const std::string expected = folder + "/expected/" + platform;
    fs::create_directories(disk + "/data");
    fs::create_directories(plain);
    fs::create_directories(expected);
    const unsigned seed = platform == "amd64" ? 64 : 86;
    write_all(plain + "/h62pkg.so", "\x7f" "ELF" + pattern(90000, seed) + repetitive(20000));
    write_all(plain + "/h62pkg.res", "1\tPEL Wide 7905 (" + platform + ")\n2\t" + repetitive(4000) + "\n");
    write_all(plain + "/pelmn.ini", "[PEL Wide 7905]\r\nPCL" + std::string(platform == "amd64" ? "x643" : "x863") +
                                        "=PEL Wide 7905\r\nDLLPATH=ComDLL\\SubDLL\\pelmgmt.dll\r\n");
    fs::copy_file(gen + "/PW7905.DDD", plain + "/PW7905.DDD");
    write_all(plain + "/PW7905.SUB", read_all(gen + "/PW7905.SUB") + platform);
    std::string names;
    for (const auto& f : package_files()) {
      const std::string sub = kind == PackageKind::cabinet || f.subfolder.empty() ? "" : "/" + f.subfolder;
      names += " '" + f.name + "'";
      if (kind == PackageKind::plain) {
        fs::copy_file(plain + "/" + f.name, disk + sub + "/" + f.name);
      } else if (kind == PackageKind::szdd) {
        fs::copy_file(plain + "/" + f.name, disk + sub + "/" + f.name);
        if (run("mscompress '" + disk + sub + "/" + f.name + "'") != 0) return false;
        fs::remove(disk + sub + "/" + f.name);
        if (run("msexpand < '" + disk + sub + "/" + f.name + "_' > '" + expected + "/" + f.name + "'") != 0)
          return false;
      }
    }
    if (kind == PackageKind::plain) {
      for (const auto& f : package_files()) fs::copy_file(plain + "/" + f.name, expected + "/" + f.name);
    } else if (kind == PackageKind::cabinet) {
      if (run("cd '" + plain + "' && gcab -c -z '" + disk + "/h62pkg.cab'" + names + " > /dev/null") != 0 ||
          run("cabextract -q -d '" + expected + "' '" + disk + "/h62pkg.cab'") != 0)
        return false;
    }
  }
  write_all(folder + "/package.inf", package_inf(kind, version));
  return true;
}

}  // namespace setupapi_test
