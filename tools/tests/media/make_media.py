#!/usr/bin/env python3
"""Makes a setup medium for the installation tools' tests and benchmarks.

    make_media.py OUT [--form plain|szdd|mixed] [--infs N] [--models M]
                      [--driver-ver DATE,VERSION] [--devmode VERSION]
                      [--signature TEXT]

The models are the driver's fixture models (driver/tests/ddd, their data
files made by dddgen.py). Each INF has "DriverVer", "CatalogFile", a models
section for NTamd64 and NTx86, per model an install section with "CopyFiles"
(a file section for the driver folder, a colour-profile section that
"DestinationDirs" sends to 66003 and one single file), "DataFile",
"DataSection" and "AddReg"; the first model also names a language monitor.
Beside each INF its catalog file (the "CatalogFile" name) is a SHA-256
manifest in sha256sum's form of the INF and the files it copies, as they lie
on the medium (a ".dll" as the ".so" the tools map it to).
With one INF it is OUT/pelwide.inf with its files beside it; with more,
OUT/disk<i>/pelwide<i>.inf, each folder with its own files. The plain form
lays the files out as they are, szdd compresses every one with mscompress
(NAME.so becomes NAME.s_), mixed every second one. OUT/models.txt lists
"model<TAB>inf" lines in INF order; OUT/SUT.INI is a model catalogue of one
TIFF family that supports every model.
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", "..", ".."))
DDDGEN = os.path.join(ROOT, "driver", "tools", "ddd", "dddgen.py")
FIXTURES = [os.path.join(ROOT, "driver", "tests", "ddd", n) for n in ("model7905.json", "model2817.json")]


def fixture_data(work):
    """(model name, data file, sub file) of each fixture, made into `work`."""
    out = []
    for path in FIXTURES:
        with open(path, encoding="utf-8") as f:
            model = json.load(f)
        subprocess.run([sys.executable, DDDGEN, path, work], check=True, stdout=subprocess.DEVNULL)
        out.append((model["header"]["model"], model["file"], model["header"]["sub"]))
    return out


def inf_text(index, models, args):
    """The INF of disk `index` for models [(name, section, data, sub)]."""
    lines = [
        "; PEL wide-format printer driver, disk %d" % index,
        "[Version]",
        'Signature="%s"' % args.signature,
        "Class=Printer",
        "ClassGuid={4D36E979-E325-11CE-BFC1-08002BE10318}",
        "Provider=%Maker%",
        "DriverVer=%s" % args.driver_ver,
        "CatalogFile=pelwide%d.cat" % index,
        "",
    ]
    if args.devmode:
        lines += ["[DEVMODE]", "Version=%s" % args.devmode, ""]
    lines += ["[Manufacturer]", "%Maker%=PEL,NTamd64,NTx86", ""]
    for platform in ("NTamd64", "NTx86"):
        lines.append("[PEL.%s]" % platform)
        for name, section, _, _ in models:
            lines.append('"%s" = %s, PELWIDE_%s' % (name, section, section))
        lines.append("")
    dest = ["[DestinationDirs]", "DefaultDestDir=66000"]
    disk_files = []
    for i, (name, section, data, sub) in enumerate(models):
        lines += [
            "[%s]" % section,
            "CopyFiles=%s_FILES,%s_COLOR,@pelmn.ini" % (section, section),
            "DataFile=%s" % data,
            "DataSection=PEL_DATA",
            "AddReg=%s_REG" % section,
        ]
        if i == 0:
            lines.append('LanguageMonitor="PEL Language Monitor,pellm.dll"')
        lines += [
            "",
            "[%s_FILES]" % section,
            "pelrender.dll",
            "pelui.dll",
            data,
            sub,
            "",
            "[%s_COLOR]" % section,
            profile_name(data),
            "",
            "[%s_REG]" % section,
            'HKLM,"Software\\PEL\\%s","Model",0,"%s"' % (section, name),
            "",
        ]
        dest.append("%s_COLOR=66003" % section)
        disk_files += [data, sub, profile_name(data)]
    if models:
        lines[lines.index("[%s_FILES]" % models[0][1]) + 1 : lines.index("[%s_FILES]" % models[0][1]) + 1] = ["pellm.dll"]
    lines += [
        "[PEL_DATA]",
        "DriverFile=pelrender.dll",
        "ConfigFile=pelui.dll",
        "DefaultDataType=RAW",
        "",
    ]
    lines += dest + [""]
    lines += ["[SourceDisksNames]", "1 = %Disk%,,,", "", "[SourceDisksFiles]"]
    for f in ["pelrender.dll", "pelui.dll", "pellm.dll", "pelmn.ini"] + sorted(set(disk_files)):
        lines.append("%s = 1" % f)
    lines += ["", "[Strings]", 'Maker="PEL"', 'Disk="PEL driver disk %d"' % index, ""]
    return "\r\n".join(lines)


def catalog(folder, inf_name, names):
    """The catalog file's text: "DIGEST  NAME" for the INF and each file."""
    lines = []
    for name in [inf_name] + names:
        mapped = name[:-4] + ".so" if name.lower().endswith(".dll") else name
        if not os.path.exists(os.path.join(folder, mapped)):
            mapped = mapped[:-1] + "_"
        with open(os.path.join(folder, mapped), "rb") as f:
            lines.append("%s  %s\n" % (hashlib.sha256(f.read()).hexdigest(), mapped))
    return "".join(lines)


def module_bytes(name, index):
    """Stand-in bytes of a driver module: an ELF mark and repeated text."""
    return b"\x7fELF" + ("%s of disk %d\n" % (name, index)).encode() * 400


# A colour profile the colour engine opens: Ghostscript's sRGB where installed.
GS_PROFILE = "/usr/share/color/icc/ghostscript/srgb.icc"


def profile_name(data):
    """A model's colour profile is named after its data file, as the tools'
    removal looks for it."""
    return os.path.splitext(data)[0] + ".icm"


def profile_bytes(section):
    if os.path.exists(GS_PROFILE):
        with open(GS_PROFILE, "rb") as f:
            return f.read()
    return ("colour profile of %s\n" % section).encode()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def lay_out(folder, files, form):
    """Writes {name: bytes} into `folder`; compresses per `form`."""
    os.makedirs(folder, exist_ok=True)
    for k, (name, data) in enumerate(sorted(files.items())):
        path = os.path.join(folder, name)
        write(path, data)
        if form == "szdd" or (form == "mixed" and k % 2 == 0):
            subprocess.run(["mscompress", path], check=True)
            os.remove(path)
            # mscompress adds "_"; the media's form replaces the last character.
            os.rename(path + "_", path[:-1] + "_")


def main():
    p = argparse.ArgumentParser()
    p.add_argument("out")
    p.add_argument("--form", choices=("plain", "szdd", "mixed"), default="plain")
    p.add_argument("--infs", type=int, default=1)
    p.add_argument("--models", type=int, default=2)
    p.add_argument("--driver-ver", default="04/01/2026,1.10.0.0")
    p.add_argument("--devmode", default="")
    p.add_argument("--signature", default="$Windows NT$")
    args = p.parse_args()
    if args.infs < 1 or args.models < args.infs:
        p.error("need at least one INF and one model an INF")
    os.makedirs(args.out, exist_ok=True)
    work = os.path.join(args.out, ".gen")
    os.makedirs(work, exist_ok=True)
    fixtures = fixture_data(work)
    listing = []
    per_inf = args.models // args.infs
    for i in range(args.infs):
        count = per_inf + (1 if i < args.models % args.infs else 0)
        models = []
        for j in range(count):
            name, data, sub = fixtures[j % len(fixtures)]
            number = 7905 if j % len(fixtures) == 0 else 2817
            if args.models > len(fixtures):
                name = "%s-%d" % (name, i * per_inf + j) if (args.infs > 1 or j >= len(fixtures)) else name
            models.append((name, "PW%d_%d" % (number, j), data, sub))
        folder = args.out if args.infs == 1 else os.path.join(args.out, "disk%d" % i)
        inf_name = "pelwide.inf" if args.infs == 1 else "pelwide%d.inf" % i
        files = {
            "pelrender.so": module_bytes("pelrender", i),
            "pelrender.res": b"1\tPEL Wide driver\n",
            "pelui.so": module_bytes("pelui", i),
            "pelui.res": b"1\tPEL Wide settings\n",
            "pellm.so": module_bytes("pellm", i),
            "pelmn.ini": b"[PEL Wide]\r\nPort=9100\r\n",
        }
        for _, section, data, sub in models:
            files[data] = open(os.path.join(work, data), "rb").read()
            files[sub] = open(os.path.join(work, sub), "rb").read()
            files[profile_name(data)] = profile_bytes(section)
        lay_out(folder, files, args.form)
        # The monitor's texts, laid out apart so that the mixed form's
        # choice of the other files stays as it was.
        lay_out(folder, {"pellm.res": b"1\tPEL Wide language monitor\n"}, "szdd" if args.form == "szdd" else "plain")
        inf = os.path.join(folder, inf_name)
        write(inf, inf_text(i, models, args).encode("ascii"))
        copied = ["pelrender.dll", "pelui.dll", "pellm.dll", "pelmn.ini"]
        for _, section, data, sub in models:
            copied += [n for n in (data, sub, profile_name(data)) if n not in copied]
        write(os.path.join(folder, "pelwide%d.cat" % i), catalog(folder, inf_name, copied).encode("ascii"))
        listing += ["%s\t%s" % (m[0], inf) for m in models]
    for name in os.listdir(work):
        os.remove(os.path.join(work, name))
    os.rmdir(work)
    write(os.path.join(args.out, "models.txt"), ("\n".join(listing) + "\n").encode("utf-8"))
    write(os.path.join(args.out, "SUT.INI"), catalogue([line.split("\t")[0] for line in listing]).encode("utf-8"))


def catalogue(models):
    """SUT.INI of one TIFF family with an entry for every model."""
    lines = ["[Common]", "Version=1.00", "Families=1", "Special=-1", "", "[Family0]",
             "Names=PELWIDE,PELWIDECHK", "VersionUp=", "Kinds=TIFF", "UserPaperForm=1",
             "OsVersions=,,,1.00,1.00", "Entries=%d" % len(models), ""]
    for i, model in enumerate(models):
        lines += ["[Family0.Entry%d]" % i, "DrvKind=0", "DrvType=1", "DeviceDLL=peldevdata.dll",
                  "Param=%d" % i, "DispModel=%s" % model, "InfModel=%s" % model, "FormName=A0", ""]
    return "\r\n".join(lines)


if __name__ == "__main__":
    main()
