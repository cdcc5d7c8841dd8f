#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those still missing.
# Packages named as arguments are installed too, when missing:
#   scripts/deps.sh xvfb xauth
set -euo pipefail

packages=(build-essential cmake ninja-build qtbase5-dev qtbase5-dev-tools
          libbenchmark-dev iproute2 fonts-dejavu-core "$@")

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
else
    SUDO=
fi
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
