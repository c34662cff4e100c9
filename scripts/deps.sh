#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12, and only what is missing.
set -euo pipefail
# Installed without recommendations, so everything the README's commands use is
# named: clang's sanitizer and libFuzzer runtimes (libclang-rt-14-dev) are only
# a recommendation of clang; git lists the fuzz targets.
pkgs=(cmake ninja-build libpng-dev g++ clang libclang-rt-14-dev git zlib1g-dev libgtest-dev libgmock-dev
      libbenchmark-dev libtiff-tools libtiff-dev netpbm imagemagick liblcms2-utils liblcms2-dev iproute2
      util-linux socat ghostscript fonts-dejavu-core libfreetype-dev libfontconfig-dev fontconfig pkg-config
      libcairo2-dev libpixman-1-dev libssl-dev openssl python3-cryptography crudini libxml2-utils
      libjpeg62-turbo-dev libjpeg-turbo-progs libdeflate-dev python3-opencv libsnmp-dev snmp snmpd
      g++-multilib libssl-dev:i386 qemu-user file dcmtk libgtk-3-dev xvfb xdotool xclip x11-utils fonts-liberation2
      fonts-ipafont-gothic libimage-exiftool-perl hyperfine time libpugixml-dev
      libmspack-dev gcab cabextract mscompress e2fsprogs)
# The sanitizer and fuzz builds link with lld.
pkgs+=(lld)
# The rich text reader is checked against two outside readers.
pkgs+=(pandoc unrtf)
# Setup disks: ISO images (xorriso, isoinfo of genisoimage) and elevation
# through polkit (pkexec, polkitd; its test's private system bus: dbus-daemon).
pkgs+=(xorriso genisoimage pkexec polkitd dbus-daemon)
# The network tree reads SMB shares through Samba's client library; its lab
# runs smbd as the peer, and smbclient sees that it serves before a test starts.
pkgs+=(libsmbclient-dev samba smbclient)
# The wizard's folder check meets a FUSE file system of its test's own.
pkgs+=(bindfs)
# peldma32 is an i386 library: the multilib compiler and the i386 OpenSSL;
# qemu-user runs its tests where the kernel runs no i386 code.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  dpkg --add-architecture i386
fi
# The installer lab's peers: wsdd's discovery mode, CUPS's lpd and socket
# backends run directly (no cupsd is used).
pkgs+=(wsdd cups)
# The plug-in's firewall check reads nftables' ruleset; its test makes rulesets in namespaces of its own.
pkgs+=(nftables)
# The WSD component fetches device metadata over HTTP with libcurl.
pkgs+=(libcurl4-openssl-dev)
# The preview's first-page benchmark compares with vipsthumbnail.
pkgs+=(libvips-tools)
# Layered windows reach an Xvfb screen through a compositing manager; fonts
# added from memory are tried with URW's OpenType files.
pkgs+=(xcompmgr fonts-urw-base35)
# Links and documents of the wizard open through the real xdg-open.
pkgs+=(xdg-utils)
# The address dialog's host names resolve through nss_wrapper's hosts file.
pkgs+=(libnss-wrapper)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
