#!/usr/bin/env bash
# Runs a Windows program under wine64:  wine-run.sh [--prefix DIR] PROGRAM ARGS...
#   wine-run.sh [--prefix DIR] --setup   sets the prefix up and returns
#   wine-run.sh [--prefix DIR] --stop    ends the prefix's wine server
#
# Finds the wine binary wherever Debian puts it (the wine64 package alone
# installs /usr/lib/wine/wine64; the wine package adds wine64 or wine to
# PATH; VELBROOK_WINE overrides).  The wine prefix is $WINEPREFIX, else DIR.
# A prefix not yet set up is set up once (wineboot), serialised by a lock so
# that parallel test runs do not race, and bounded in time so that a wine
# that hangs on its first start fails instead of stalling the run.
set -euo pipefail

find_wine() {
    local candidate
    for candidate in "${VELBROOK_WINE:-}" "$(command -v wine64 || true)" \
                     /usr/lib/wine/wine64 /usr/lib64/wine/wine64 "$(command -v wine || true)"; do
        if [[ -n "$candidate" && -x "$candidate" ]]; then
            echo "$candidate"
            return 0
        fi
    done
    echo "wine-run.sh: no wine64 or wine binary found (install Debian's wine64)" >&2
    return 1
}

if [[ "${1:-}" == "--prefix" ]]; then
    export WINEPREFIX="${WINEPREFIX:-$2}"
    shift 2
fi
if [[ -n "${WINEPREFIX:-}" ]]; then
    WINEPREFIX=$(realpath -m "$WINEPREFIX")  # wine takes absolute paths only
fi
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
wine=$(find_wine)

if [[ -n "${WINEPREFIX:-}" && ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
            timeout 300 "$wine" wineboot -i >/dev/null 2>&1 || {
                echo "wine-run.sh: setting up the wine prefix $WINEPREFIX failed or timed out" >&2
                exit 1
            }
        fi
    ) 9>"$WINEPREFIX.lock"
fi

case "${1:-}" in
    --setup)
        exit 0
        ;;
    --stop)
        for server in "$(dirname "$wine")/wineserver64" "$(dirname "$wine")/wineserver" \
                      "$(command -v wineserver || true)"; do
            if [[ -x "$server" ]]; then
                exec "$server" -k
            fi
        done
        exit 0
        ;;
esac
exec "$wine" "$@"
