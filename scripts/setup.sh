#!/usr/bin/env bash
# Installs what the builds and the tests need, from Debian's archive only.
# Idempotent: a second run checks, finds everything in place and returns.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
cache=${TOLVIMAR_CACHE:-$HOME/.cache/tolvimar}
jpeg_prefix=$cache/libjpeg-turbo-i686

SUDO=
[ "$(id -u)" -eq 0 ] || SUDO=sudo

packages=(
  cmake ninja-build g++ googletest libgtest-dev
  g++-mingw-w64-i686-win32 binutils-mingw-w64-i686 dpkg-dev
  wine wine32:i386 fonts-wine xvfb x11-utils xauth imagemagick fonts-dejavu-core zip
)

apt_updated=
apt_update() {
  [ -n "$apt_updated" ] && return
  $SUDO apt-get update -qq
  apt_updated=1
}

if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  apt_updated=
fi

# Source entry for bookworm main, so that libjpeg-turbo comes from Debian's own source package.
srclist=/etc/apt/sources.list.d/tolvimar-src.sources
if ! grep -rqs 'deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  printf '%s\n' 'Types: deb-src' 'URIs: http://deb.debian.org/debian' 'Suites: bookworm' \
    'Components: main' 'Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg' | $SUDO tee "$srclist" >/dev/null
  apt_updated=
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${db:Status-Status}\n' "$p" 2>/dev/null | grep -qx installed || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt_update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine's 32-bit side needs the kernel to run i386 programs. Some kernels have that switched off
# (ia32_emulation=off); there, qemu's user-mode emulator runs them through binfmt_misc.
if ! /lib/ld-linux.so.2 --help >/dev/null 2>&1; then
  if ! dpkg-query -W -f='${db:Status-Status}\n' qemu-user-static 2>/dev/null | grep -qx installed; then
    echo "setup: this kernel runs no 32-bit programs; installing qemu-user-static to run them"
    apt_update
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends qemu-user-static >/dev/null
  fi
  binfmt=/proc/sys/fs/binfmt_misc
  [ -f $binfmt/register ] || $SUDO mount -t binfmt_misc binfmt_misc $binfmt 2>/dev/null || true
  if [ -f $binfmt/register ] && [ ! -e $binfmt/qemu-i386 ]; then
    printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
      | $SUDO tee $binfmt/register >/dev/null
  fi
  /lib/ld-linux.so.2 --help >/dev/null 2>&1 || echo "setup: warning: 32-bit programs still cannot run here; Wine will not work" >&2
fi

# libjpeg-turbo for the Windows target: a static library in the cache, outside git.
if [ ! -f "$jpeg_prefix/lib/libjpeg.a" ]; then
  echo "setup: building libjpeg-turbo for i686-w64-mingw32 into $jpeg_prefix"
  apt_update
  src=$cache/src
  rm -rf "$src" && mkdir -p "$src"
  chmod 777 "$src" # apt's download user writes here
  (cd "$src" && apt-get source -qq --download-only libjpeg-turbo >/dev/null 2>&1 \
     && dpkg-source -x --no-check libjpeg-turbo_*.dsc libjpeg-turbo >/dev/null)
  cmake -S "$src/libjpeg-turbo" -B "$src/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$here/cmake/mingw-i686.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$jpeg_prefix" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
    -DWITH_JPEG8=OFF -DWITH_ARITH_ENC=OFF -DWITH_ARITH_DEC=OFF -Wno-dev >/dev/null
  cmake --build "$src/build" --target jpeg-static >/dev/null
  mkdir -p "$jpeg_prefix/lib" "$jpeg_prefix/include"
  cp "$src/build/libjpeg.a" "$jpeg_prefix/lib/libjpeg.a"
  cp "$src/libjpeg-turbo/jpeglib.h" "$src/libjpeg-turbo/jmorecfg.h" "$src/libjpeg-turbo/jerror.h" \
     "$src/build/jconfig.h" "$jpeg_prefix/include/"
  rm -rf "$src"
fi
echo "setup: ready (libjpeg-turbo in $jpeg_prefix)"
