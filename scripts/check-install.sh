#!/bin/sh
# Installs the build as a newcomer does (make install PREFIX=~/.local) into a fresh temporary home, and checks
# that the program finds its resources there (the example image and the help pages in <folder of the
# executable>/../share/orvale) and that the desktop knows it: the entry in the menu folder, its icon, the
# batch file type in the updated MIME database, and the program as the handler of the image and batch types.
set -eu
build="$1"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Only the fresh home's folders count: the system's own handlers and defaults stay out of the answers, and
# xdg-mime reads the freedesktop files rather than a running desktop's settings.
export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" \
       XDG_DATA_DIRS="$home/no-system-data" XDG_CONFIG_DIRS="$home/no-system-config"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID MATE_DESKTOP_SESSION_ID
prefix="$home/.local"
data="$XDG_DATA_HOME"

fail() {
    echo "$1" >&2
    exit 1
}

cmake --install "$build" --prefix "$prefix" > /dev/null
resources="$(dirname "$prefix/bin/orvale")/../share/orvale"
for file in "$prefix/bin/orvale" "$resources/example.jpg" "$resources/Help/index.html" \
            "$data/applications/orvale.desktop" "$data/mime/packages/orvale-batch.xml" \
            "$data/icons/hicolor/128x128/apps/orvale.png" \
            "$data/applications/mimeinfo.cache" "$data/mime/mime.cache"; do
    [ -s "$file" ] || fail "missing after install: $file"
done
desktop-file-validate "$data/applications/orvale.desktop" || fail "the installed desktop entry is not valid"
for glob in '*.ovb' '*.cvb'; do
    # globs2 lines are weight:type:glob.
    awk -F: -v glob="$glob" '$2 == "application/x-orvale-batch" && $3 == glob { found = 1 } END { exit !found }' \
        "$data/mime/globs2" ||
        fail "the MIME database does not know $glob as a batch"
done
for type in image/png image/jpeg image/tiff application/x-orvale-batch; do
    handler=$(xdg-mime query default "$type")
    [ "$handler" = orvale.desktop ] || fail "xdg-mime names '$handler' for $type, not orvale.desktop"
done
echo "installed under $prefix: program, resources, menu entry, batch type and handlers found"
