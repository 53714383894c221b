#!/usr/bin/env bash
# Runs a Windows program under wine64:  wine-run.sh [--prefix DIR] PROGRAM ARGS...
#   wine-run.sh [--prefix DIR] --setup   sets the prefix up and returns
#   wine-run.sh [--prefix DIR] --serve   keeps a wine server running for the
#                                        prefix until --stop (many short runs
#                                        in a row then never race a server
#                                        that is just shutting down)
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

find_server() {
    local candidate
    for candidate in "$(dirname "$wine")/wineserver64" "$(dirname "$wine")/wineserver" \
                     "$(command -v wineserver || true)"; do
        if [[ -n "$candidate" && -x "$candidate" ]]; then
            echo "$candidate"
            return 0
        fi
    done
    echo "wine-run.sh: no wineserver found next to $wine" >&2
    return 1
}

case "${1:-}" in
    --setup)
        exit 0
        ;;
    --serve)
        server=$(find_server)
        timeout 60 "$server" -w  # the server of the setup, if still there
        "$server" -p
        # Wine's own background processes start with the first program and
        # live as long as the server; started here, they hold no pipe that a
        # caller (CTest's test listing) waits to see closed.
        timeout 120 "$wine" wineboot </dev/null >/dev/null 2>&1
        exit 0
        ;;
    --stop)
        server=$(find_server)
        "$server" -k 2>/dev/null || true
        exec timeout 60 "$server" -w
        ;;
esac
exec "$wine" "$@"
