#!/usr/bin/env bash
# Installs a build tree into a scratch DESTDIR under /usr, as the package does, and checks that the
# tree holds exactly the application's files, that the desktop entry and the AppStream data pass
# their validators and agree with each other, and that the installed executable, started on an X
# server, carries the window class and the icon that the desktop entry relies on, and on a Wayland
# compositor the app_id that names the entry.
# Usage: check_install_tree.sh <build-dir> <scratch-dir> <application-id> <version>
set -euo pipefail

build_dir="$1"
root="$2"
app_id="$3"
version="$4"

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -rf "$root"
mkdir -p "$root"
DESTDIR="$root" cmake --install "$build_dir" --prefix /usr >/dev/null

executable="usr/bin/file-manager-shell"
desktop="usr/share/applications/$app_id.desktop"
icon="usr/share/icons/hicolor/scalable/apps/$app_id.svg"
metainfo="usr/share/metainfo/$app_id.metainfo.xml"
copyright="usr/share/doc/file-manager-shell/copyright"

# Exactly these files: anything more (a static library, a test, a file outside /usr) would end up
# in the package too.
expected=$(printf '%s\n' "$executable" "$desktop" "$icon" "$metainfo" "$copyright" | sort)
actual=$(cd "$root" && find . -type f -printf '%P\n' | sort)
if [ "$expected" != "$actual" ]; then
    fail "installed files differ from the expected set"
    diff <(echo "$expected") <(echo "$actual") || true
fi
missing=""
for file in "$executable" "$desktop" "$icon" "$metainfo"; do
    [ -s "$root/$file" ] || { fail "$file is missing or empty"; missing=yes; }
done
# The checks below read these files; without them they would only repeat the same fault.
[ -z "$missing" ] || exit 1
[ -x "$root/$executable" ] || fail "$executable is not executable"

# desktop-file-validate exits 0 on warnings and hints too; any remark is taken as a failure.
if ! report=$(desktop-file-validate "$root/$desktop" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate: $report"
fi
if ! report=$(appstreamcli validate --no-net "$root/$metainfo" 2>&1); then
    fail "appstreamcli validate: $report"
elif grep -qE '^[EW]: ' <<<"$report"; then
    fail "appstreamcli validate: $report"
fi

entry() {
    sed -n "s/^$1=//p" "$root/$desktop" | head -n 1
}
xml_value() {
    sed -n "s:.*<$1[^>]*>\\([^<]*\\)</$1>.*:\\1:p" "$root/$metainfo" | head -n 1
}

[ "$(entry Icon)" = "$app_id" ] || fail "Icon=$(entry Icon), expected $app_id"
[ "$(xml_value id)" = "$app_id" ] || fail "metainfo id $(xml_value id), expected $app_id"
[ "$(xml_value launchable)" = "$app_id.desktop" ] ||
    fail "metainfo launchable $(xml_value launchable), expected $app_id.desktop"
[ "$(xml_value binary)" = "$(entry Exec)" ] ||
    fail "metainfo binary $(xml_value binary) is not the entry's Exec $(entry Exec)"
[ "usr/bin/$(entry Exec)" = "$executable" ] || fail "Exec=$(entry Exec) does not name $executable"
grep -q "<release version=\"$version\" date=\"[0-9]\{4\}-[0-9]\{2\}-[0-9]\{2\}\"" "$root/$metainfo" ||
    fail "metainfo has no dated release $version"

# Start the installed executable on a private X server and read its window's properties.
wm_class=$(entry StartupWMClass)
# shellcheck disable=SC2016 # the script in single quotes runs in the inner shell
properties=$(QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    "$0" & app=$!
    window=""
    for _ in $(seq 100); do
        # Qt also names its 1 x 1 client leader window after the title; the top-level is the
        # one that has a class.
        window=$(xwininfo -root -tree | awk "/\"File Manager\": \\(\"/ { print \$1; exit }")
        [ -n "$window" ] && break
        sleep 0.2
    done
    if [ -n "$window" ]; then
        sleep 0.5
        xprop -id "$window" WM_CLASS _NET_WM_ICON | cut -c 1-200
    fi
    kill "$app"
    wait "$app" 2>/dev/null || true
' "$root/$executable" 2>/dev/null) || true

if [ -z "$properties" ]; then
    fail "no window titled \"File Manager\" appeared on the X server"
else
    # WM_CLASS(STRING) = "instance", "class"
    class=$(sed -n 's/^WM_CLASS(STRING) = ".*", "\(.*\)"$/\1/p' <<<"$properties")
    [ "$class" = "$wm_class" ] || fail "window class \"$class\", desktop entry StartupWMClass=\"$wm_class\""
    grep -q '^_NET_WM_ICON(CARDINAL) = ' <<<"$properties" || fail "the window carries no icon"
fi

# On Wayland the desktop matches a window to its entry by app_id; Qt announces it in the protocol
# stream that WAYLAND_DEBUG prints, on a private headless compositor. Once the line is read the
# application dies of the closed pipe at its next protocol message.
runtime=$(mktemp -d)
chmod 700 "$runtime"
XDG_RUNTIME_DIR="$runtime" weston --backend=headless-backend.so --socket=wayland-packaging \
    --idle-time=0 --no-config >"$runtime/weston.log" 2>&1 &
weston=$!
for _ in $(seq 100); do
    [ -S "$runtime/wayland-packaging" ] && break
    sleep 0.1
done
app_id_seen=$(env -u DISPLAY XDG_RUNTIME_DIR="$runtime" WAYLAND_DISPLAY=wayland-packaging \
    QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 timeout 20 "$root/$executable" 2>&1 |
    grep -m 1 -o 'xdg_toplevel@[0-9]*\.set_app_id("[^"]*")' | sed 's/.*("\(.*\)")/\1/') || true
kill "$weston" 2>/dev/null || true
wait "$weston" 2>/dev/null || true
rm -rf "$runtime"
[ "$app_id_seen" = "$app_id" ] || fail "Wayland app_id \"$app_id_seen\", expected $app_id"

if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
fi
echo "install tree: $(wc -l <<<"$actual") files, validators clean, X11 class \"$wm_class\" with icon," \
    "Wayland app_id $app_id"
