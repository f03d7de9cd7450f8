#!/bin/sh
# Installs the Debian packages that building, testing and benchmarking need.
# Only packages that are missing are installed; nothing happens when all are present.
set -eu

PACKAGES="
cmake
ninja-build
g++
clang
clang-format
clang-tidy
libclang-rt-14-dev
lld
make
pkg-config
ccache
libwxgtk3.2-dev
wx3.2-i18n
libgtk-3-common
desktop-file-utils
shared-mime-info
xdg-utils
libx11-dev
libtiff-dev
libpng-dev
libjpeg-dev
libexif-dev
libcurl4-openssl-dev
ca-certificates
libssl-dev
openssl
zlib1g-dev
libgtest-dev
libgmock-dev
libbenchmark-dev
xvfb
xauth
openbox
fonts-wqy-microhei
locales
python3
python3-pil
python3-numpy
libvips-tools
imagemagick
"

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $package"
    fi
done

if [ -z "$missing" ]; then
    echo "install-deps: all required packages are installed."
    exit 0
fi

echo "install-deps: installing missing packages:$missing"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO apt-get install -y --no-install-recommends $missing
echo "install-deps: done."
