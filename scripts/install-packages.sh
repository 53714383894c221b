#!/usr/bin/env bash
# Installs the Debian packages named in scripts/packages/*.txt (one a line,
# '#' starts a comment) that are missing, in one apt-get run.  Needs root for
# apt-get; without root it only says what is missing.
set -euo pipefail
cd "$(dirname "$0")"

missing=()
while read -r package; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done < <(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' packages/*.txt | sort -u)

if ((${#missing[@]} == 0)); then
    exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
    echo "missing Debian packages (run as root to install them): ${missing[*]}" >&2
    exit 1
fi
echo "installing: ${missing[*]}"
apt-get update -q
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
