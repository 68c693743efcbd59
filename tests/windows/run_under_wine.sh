#!/usr/bin/env bash
# Runs one Windows program under Wine: CTest's emulator for the Windows build.
# Usage: run_under_wine.sh <dll-dirs> <wine-prefix> <program.exe> [arguments...]
#   <dll-dirs>     colon-separated Linux folders holding the DLLs the program imports (Qt's and
#                  MinGW's runtime); Wine searches them through WINEPATH
#   <wine-prefix>  the Wine prefix, made on first use
# Without a DISPLAY, a private Xvfb is started for the run: Wine's user32 wants an X server even
# for a program that shows no window.
set -euo pipefail

dll_dirs=$1
export WINEPREFIX=$2
program=$3
shift 3

export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing here is .NET or a web view, and their installers would ask.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
mkdir -p "$WINEPREFIX"

path=""
IFS=: read -r -a dirs <<<"$dll_dirs"
for dir in "${dirs[@]}"; do
    path+="Z:${dir//\//\\};"
done
export WINEPATH="$path"

run=(wine "$program" "$@")
if [ -z "${DISPLAY:-}" ]; then
    run=(xvfb-run -a -s "-screen 0 1600x1000x24" "${run[@]}")
fi

# Qt Test on Windows writes its log to the debugger, not to standard output, when the process has
# no Windows console, as under Wine from a Linux shell; a QtTest program is told to log to a file,
# which is printed when it ends. Nor does Qt under Wine take its platform from QT_QPA_PLATFORM
# (the windows plugin loads, with real windows that share one desktop's focus), so the platform
# CTest asks for is passed as Qt's own -platform argument.
case "$(basename "$program")" in
tst_*.exe)
    log=$(mktemp --suffix=.txt)
    trap 'rm -f "$log"' EXIT
    platform=()
    [ -n "${QT_QPA_PLATFORM:-}" ] && platform=(-platform "$QT_QPA_PLATFORM")
    status=0
    "${run[@]}" "${platform[@]}" -o "Z:${log//\//\\},txt" || status=$?
    cat "$log"
    exit "$status"
    ;;
esac
exec "${run[@]}"
