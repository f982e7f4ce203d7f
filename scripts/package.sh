#!/usr/bin/env bash
# SPDX-License-Identifier: Zlib
# Makes the Debian package as the README does, from a Release build of the game alone
# (warnings as errors) in build-deb, and checks it: lintian must report no error and no
# warning on it, and appstreamcli must find nothing to say of its metainfo (offline).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh game package
rm -f build-deb/pellwig_*.deb
# Debian's own compiler and linker flags for a package (all the hardening among them), as
# a distribution's build would add them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=Release -DPELLWIG_WERROR=ON \
  -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j"$(nproc)"
(cd build-deb && cpack >/dev/null)
deb=(build-deb/pellwig_*.deb)
echo "made ${deb[0]}"
lintian --info --display-info --fail-on error,warning "${deb[0]}"
appstreamcli validate --no-net --pedantic --strict build-deb/dist/org.pellwig.pellwig.metainfo.xml
echo "lintian and appstreamcli: clean"
