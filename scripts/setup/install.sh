#!/usr/bin/env bash
# Installs what the builds and the tests need, from Debian's archive only.
# Idempotent: a second run checks, finds everything in place and returns in a second or so.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
cache=${TOLVIMAR_CACHE:-$HOME/.cache/tolvimar}

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo

packages=(
  cmake ninja-build g++ googletest libgtest-dev dpkg-dev
  g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 zip unzip
  g++-mingw-w64-x86-64-win32 binutils-mingw-w64-x86-64 wine wine64 fonts-wine xvfb xauth
  clang libclang-rt-14-dev python3-clang-14 ccache debootstrap curl xz-utils gpgv
)
# The tests run the shipped program in i386 Debian roots (scripts/guest/root). Where the kernel
# runs 32-bit programs, Debian's wine32 also opens its window here (scripts/run.sh).
if "$here/scripts/guest/runs-i386"; then
  runs_i386=1
  packages+=(wine32:i386 x11-utils imagemagick)
else
  runs_i386=
fi

# Runs a package-manager command; while another installation holds the package manager's lock
# (a fresh machine installs its updates for minutes after its first boot), says so and waits, for
# up to ten minutes, instead of failing at once.
package_manager() {
  local deadline=$((SECONDS + ${TOLVIMAR_LOCK_WAIT:-600})) said= errors status
  while :; do
    status=0
    errors=$("$@" 2>&1 >/dev/null) || status=$?
    [ $status -eq 0 ] && return 0
    if ! grep -qE 'Could not get lock|Unable to acquire the dpkg frontend lock|Unable to lock' <<<"$errors" ||
       [ $SECONDS -ge $deadline ]; then
      echo "$errors" >&2
      return $status
    fi
    [ -n "$said" ] || echo "setup: waiting for the package manager: another installation holds its lock"
    said=1
    sleep 5
  done
}

apt_updated=
apt_update() {
  [ -n "$apt_updated" ] && return
  package_manager $SUDO apt-get update -qq
  apt_updated=1
}

installed() { dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null | grep -qx installed; }

install_missing() {
  local missing=() p
  for p in "$@"; do installed "$p" || missing+=("$p"); done
  [ ${#missing[@]} -eq 0 ] && return
  echo "setup: installing ${missing[*]}"
  apt_update
  package_manager $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=60 "${missing[@]}"
}

if [ -n "$runs_i386" ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  package_manager $SUDO dpkg --add-architecture i386
  apt_updated=
fi

# Source entry for bookworm main, so that libjpeg-turbo comes from Debian's own source package.
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' \
    | $SUDO tee /etc/apt/sources.list.d/tolvimar-src.sources >/dev/null
  apt_updated=
fi

install_missing "${packages[@]}"

# libjpeg-turbo for the Windows target: a static library in the cache, outside git.
# Built for size: no unwind tables (errors leave it by longjmp, never as C++ exceptions), the C
# runtime's own printf (its messages are never shown anyway), and only the
# decoder features a baseline picture drawn at its own size needs (the options jmorecfg.h offers
# for that). The cache is rebuilt when this configuration changes.
jpeg_flags="-Os -DNDEBUG -ffunction-sections -fdata-sections -fno-asynchronous-unwind-tables -fno-unwind-tables -D__USE_MINGW_ANSI_STDIO=0"
jpeg_dropped="DCT_IFAST DCT_FLOAT BLOCK_SMOOTHING IDCT_SCALING UPSAMPLE_MERGING QUANT_1PASS QUANT_2PASS"
jpeg_config="$jpeg_flags; without $jpeg_dropped"
build_jpeg() { # arch
  local prefix=$cache/libjpeg-turbo-$1 src=$cache/src-$1 option
  [ -f "$prefix/lib/libjpeg.a" ] && [ "$(cat "$prefix/config" 2>/dev/null)" = "$jpeg_config" ] && return
  echo "setup: building libjpeg-turbo for $1-w64-mingw32 into $prefix"
  apt_update
  rm -rf "$src" && mkdir -p "$src"
  chmod 777 "$src" # apt's download user writes here
  (cd "$src" && apt-get source -qq --download-only libjpeg-turbo >/dev/null 2>&1 \
     && dpkg-source -x --no-check libjpeg-turbo_*.dsc libjpeg-turbo >/dev/null)
  for option in $jpeg_dropped; do
    sed -i -E "s/^#define ${option}_SUPPORTED\b/#undef ${option}_SUPPORTED \/\//" "$src/libjpeg-turbo/jmorecfg.h"
  done
  cmake -S "$src/libjpeg-turbo" -B "$src/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-$1.cmake" -DCMAKE_CROSSCOMPILING_EMULATOR= \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="$jpeg_flags" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DWITH_ARITH_ENC=OFF -DWITH_ARITH_DEC=OFF -Wno-dev >/dev/null
  cmake --build "$src/build" --target jpeg-static >/dev/null
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$src/build/libjpeg.a" "$prefix/lib/libjpeg.a"
  cp "$src/libjpeg-turbo/jpeglib.h" "$src/libjpeg-turbo/jmorecfg.h" "$src/libjpeg-turbo/jerror.h" \
     "$src/build/jconfig.h" "$prefix/include/"
  echo "$jpeg_config" >"$prefix/config"
  rm -rf "$src"
}
# The i386 roots, Debian 12 with Wine 8 and Debian 13 with Wine 10, one after the other (under
# qemu-user each keeps a core busy) and beside the builds below.
if [ "${TOLVIMAR_I386:-}" != qemu ] && [ -n "$runs_i386" ]; then
  echo "setup: this kernel runs 32-bit programs: the Wine tests run natively in i386 roots"
else
  echo "setup: the Wine tests run in i386 roots under qemu-user"
fi
$SUDO env TOLVIMAR_CACHE="$cache" TOLVIMAR_I386="${TOLVIMAR_I386:-}" bash -c \
  'bash "$0/scripts/guest/root" bookworm >/dev/null && bash "$0/scripts/guest/root" trixie >/dev/null' "$here" &
roots=$!
build_jpeg i686
build_jpeg x86_64 # for the 64-bit build of the unit suite
wait $roots
echo "setup: ready"
