#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need,
# running apt-get only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  libmodbus-dev libcli11-dev nlohmann-json3-dev
  # pymodbus: an independent Modbus RTU over TCP peer for the interoperability tests only.
  python3-pymodbus
  qt6-base-dev qt6-svg-dev libgl1-mesa-dev
  # The Debian package and the checks of the installation.
  dpkg-dev file desktop-file-utils groff-base bsdextrautils
)
if [[ "${1:-}" == "--gui" ]]; then
  # Qt's own texts (file dialogs, standard buttons) in Russian, as the package depends on them.
  packages+=(xvfb xauth xdotool qt6-translations-l10n)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi
