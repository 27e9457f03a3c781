#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need; only what is missing.
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libsqlite3-dev liblhasa-dev libsodium-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  xdg-utils
  poppler-utils fontconfig
  # CI's checking builds: the sanitizer build and the fuzz targets (libFuzzer's runtime).
  clang libclang-rt-dev
  # The window test runs the program under a virtual display with a window manager and reads
  # the frame back (xwininfo, xprop, xwd); it is skipped where they are missing.
  xvfb openbox x11-utils x11-apps
)

# A start with nothing changed since the last check asks nothing at all.
STAMP="$(dirname "$0")/../build/.deps-ok"
if [ -f "$STAMP" ] && [ "$STAMP" -nt /var/lib/dpkg/status ] && [ "$STAMP" -nt "$0" ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# One query for all of them: a start with everything installed adds next to nothing.
missing=()
installed=" $(dpkg-query -W -f='${Package}:${Status}\n' "${PKGS[@]}" 2>/dev/null | sed -n 's/:install ok installed$//p' | tr '\n' ' ') "
for p in "${PKGS[@]}"; do
  case "$installed" in *" $p "*) ;; *) missing+=("$p") ;; esac
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ -d "$(dirname "$STAMP")" ]; then touch "$STAMP" 2>/dev/null || true; fi
  exit 0
fi

echo "Installing: ${missing[*]}"
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
