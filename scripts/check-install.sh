#!/bin/sh
# Installs the build into a temporary prefix and checks that the program finds its resources there: the
# example image and the help pages in <folder of the executable>/../share/orvale, and the desktop entry,
# its icon and the batch file type where desktops look for them.
set -eu
build="$1"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
resources="$(dirname "$prefix/bin/orvale")/../share/orvale"
for file in "$prefix/bin/orvale" "$resources/example.jpg" "$resources/Help/index.html" \
            "$prefix/share/applications/orvale.desktop" "$prefix/share/mime/packages/orvale-batch.xml" \
            "$prefix/share/icons/hicolor/128x128/apps/orvale.png"; do
    if [ ! -s "$file" ]; then
        echo "missing after install: $file" >&2
        exit 1
    fi
done
echo "installed program and resources found under $prefix"
