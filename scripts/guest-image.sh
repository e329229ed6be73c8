#!/usr/bin/env bash
# Builds, once per machine, an emulated 32-bit test machine for where this kernel runs no 32-bit
# programs, as a kernel, an initrd and a disk image in the cache, outside git, and prints its folder.
#   guest-image.sh [bookworm|trixie]
# bookworm (the default): Debian 12 i386 with its wine32 (Wine 8), Xvfb and CTest.
# trixie: Debian 13 i386 with its wine32 (Wine 10), Xvfb and CTest. Debian 13 has no i386 kernel,
#   so it boots the Debian 12 machine's kernel and initrd, with that kernel's modules copied in;
#   the Debian 12 machine is built first.
# Each folder is named after a hash of its recipe, so a changed recipe builds a new machine (and
# removes the old one of its kind); a finished one is only checked. Progress goes to stderr, the
# whole story to build.log there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${TOLVIMAR_CACHE:-$HOME/.cache/tolvimar}
mirror=http://deb.debian.org/debian
suite=${1:-bookworm}
tools=wine,wine32,fonts-wine,xvfb,xauth,x11-utils,imagemagick,procps,cmake,unzip
case $suite in
  bookworm)
    packages=linux-image-686,kmod,$tools
    # Only what the machine boots from, so that building the initrd under emulation stays short.
    initrd_modules="virtio_pci virtio_blk ext4 9pnet_virtio 9p"
    recipe=1 # bumped whenever the steps below change what the machine holds
    key=$( (echo "$recipe $mirror $packages $initrd_modules"; cat "$here/guest/init") | sha256sum | cut -c1-12)
    name=guest-i386-$key
    kind='guest-i386-????????????'
    label="Debian 12 i386 with wine32"
    ;;
  trixie)
    kernel=$(bash "$0" bookworm)
    packages=kmod,$tools
    recipe=1
    key=$( (echo "$recipe $mirror $packages $(basename "$kernel")"; cat "$here/guest/init") | sha256sum | cut -c1-12)
    name=guest-i386-trixie-$key
    kind='guest-i386-trixie-*'
    label="Debian 13 i386 with wine32"
    ;;
  *) echo "usage: guest-image.sh [bookworm|trixie]" >&2; exit 2 ;;
esac
dir=$cache/$name

if [ -f "$dir/ready" ]; then echo "$dir"; exit 0; fi
mkdir -p "$cache"
exec 9>"$cache/guest-$suite.lock"
flock 9
if [ -f "$dir/ready" ]; then echo "$dir"; exit 0; fi

log=$dir/build.log
root=$dir/root
step() { echo "guest: $* ($(date +%H:%M:%S))" >&2; echo "== $*" >>"$log"; }
fail() { echo "guest: building the test machine failed; the last lines of $log:" >&2; tail -n 30 "$log" >&2; }
# What a broken earlier build may have left mounted in its tree is let go before it is removed.
for mounted in proc sys dev/pts dev; do umount -l "$root/$mounted" 2>/dev/null || true; done
rm -rf --one-file-system "$dir" && mkdir -p "$dir"
trap fail ERR

# The i386 programs of debootstrap's second stage run on the host through qemu-user. Debian
# registers no binfmt entry for i386 on amd64, so one is registered for this build only.
binfmt=/proc/sys/fs/binfmt_misc
entry=$binfmt/tolvimar-i386
unregister() { [ -e "$entry" ] && echo -1 >"$entry"; true; }
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
unregister
printf '%s' ':tolvimar-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' >"$binfmt/register"
trap 'unregister' EXIT

step "downloading $label (first stage)"
debootstrap --arch=i386 --variant=minbase --foreign --include="$packages" "$suite" "$root" "$mirror" >>"$log" 2>&1

if [ "$suite" = bookworm ]; then
  mkdir -p "$root/etc/initramfs-tools/conf.d" "$root/usr/share/initramfs-tools/modules.d"
  echo MODULES=list >"$root/etc/initramfs-tools/conf.d/tolvimar"
  printf '%s\n' $initrd_modules >"$root/usr/share/initramfs-tools/modules.d/tolvimar"
fi

step "installing it under emulation (second stage, about 5 minutes)"
chroot "$root" /debootstrap/debootstrap --second-stage >>"$log" 2>&1

step "configuring"
install -m 755 "$here/guest/init" "$root/sbin/tolvimar-init"
echo tolvimar-guest >"$root/etc/hostname"
echo "deb $mirror $suite main" >"$root/etc/apt/sources.list"
rm -rf "$root"/var/cache/apt/archives/*.deb "$root"/var/lib/apt/lists/* "$root"/usr/share/doc "$root"/usr/share/man
if [ "$suite" = bookworm ]; then
  cp "$root"/boot/vmlinuz-* "$dir/vmlinuz"
  cp "$root"/boot/initrd.img-* "$dir/initrd.img"
else
  # The Debian 12 machine's kernel, with its modules (9p among them) where modprobe looks.
  cp "$kernel/vmlinuz" "$kernel/initrd.img" "$dir/"
  mkdir -p "$dir/kernel" "$root/usr/lib/modules"
  debugfs -R "rdump /usr/lib/modules $dir/kernel" "$kernel/disk.img" >>"$log" 2>&1
  cp -a "$dir/kernel/modules/." "$root/usr/lib/modules/"
  rm -rf "$dir/kernel"
  ls "$root"/usr/lib/modules/*/kernel >/dev/null
fi
[ -s "$dir/initrd.img" ] && [ -s "$dir/vmlinuz" ]

step "writing the disk image"
truncate -s 4G "$dir/disk.img"
mkfs.ext4 -q -F -L tolvimar -d "$root" "$dir/disk.img" >>"$log" 2>&1
rm -rf "$root"
date -u +%FT%TZ >"$dir/ready"
for old in "$cache"/$kind; do
  [ "$old" = "$dir" ] || rm -rf --one-file-system "$old"
done
step "ready in $dir"
echo "$dir"
