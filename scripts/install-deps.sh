#!/usr/bin/env bash
# Installs the Debian packages that building and running need; with --tests also what the tests,
# benchmarks and checking builds need. Only what is missing is installed.
set -euo pipefail

# Building and running the program.
PKGS=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6printsupport6 qt6-qpa-plugins qt6-wayland
  qt6-translations-l10n
  libgl-dev libxkbcommon-dev
  libsqlite3-dev liblhasa-dev libsodium-dev libcups2-dev
  fonts-ipafont-gothic fonts-ipafont-mincho
  xdg-utils
)
# The tests: test frameworks, PDF readers, the checking builds (clang's sanitizers and libFuzzer's
# runtime), and the window tests' virtual display with a window manager, its x11 tools and the
# driver that types and clicks into the real program.
TEST_PKGS=(
  libgtest-dev libgmock-dev libbenchmark-dev
  poppler-utils fontconfig
  clang libclang-rt-dev
  xvfb openbox x11-utils x11-apps xdotool
  desktop-file-utils
)

kind=run
if [ "${1:-}" = --tests ]; then
  kind=tests
  PKGS+=("${TEST_PKGS[@]}")
fi

# A start with nothing changed since the last check asks nothing at all. $HB_DEPS_STAMP: another
# place for the stamp (the script's own test keeps away from the checkout's).
STAMP="${HB_DEPS_STAMP:-$(dirname "$0")/../build/.deps-ok-$kind}"
if [ -f "$STAMP" ] && [ "$STAMP" -nt /var/lib/dpkg/status ] && [ "$STAMP" -nt "$0" ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# One query for all of them. dpkg-query exits non-zero when it knows none of a package (one never
# installed): that is the answer "missing", not a failure, so its status is not taken.
missing=()
listing="$(dpkg-query -W -f='${Package}:${Status}\n' "${PKGS[@]}" 2>/dev/null || true)"
installed=" $(printf '%s\n' "$listing" | sed -n 's/:install ok installed$//p' | tr '\n' ' ') "
for p in "${PKGS[@]}"; do
  case "$installed" in *" $p "*) ;; *) missing+=("$p") ;; esac
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ -d "$(dirname "$STAMP")" ]; then touch "$STAMP" 2>/dev/null || true; fi
  exit 0
fi

fail() {
  echo "install-deps: $1" >&2
  echo "install-deps: the packages still missing: ${missing[*]}" >&2
  exit 1
}

echo "Installing: ${missing[*]}"
if [ -n "$SUDO" ] && ! command -v sudo >/dev/null 2>&1; then
  fail "installing needs root, and sudo is not here: run this script as root once"
fi
$SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq || fail "apt-get update failed (see above)"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
  --no-install-recommends "${missing[@]}" || fail "apt-get install failed (see above)"
echo "Installed: ${missing[*]}"
