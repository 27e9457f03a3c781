#!/usr/bin/env bash
# Installs what is missing (as root: with sudo when not root), builds the program and the
# programs it starts (nothing else), and starts it as the user. Started with sudo, only the
# installing runs as root: the build and the program run as the user who called sudo.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
  keep=DISPLAY,XAUTHORITY,WAYLAND_DISPLAY,XDG_RUNTIME_DIR,HOBARUMITSE_HOME,LANG,LC_ALL,JOBS
  exec sudo -u "$SUDO_USER" -H --preserve-env="$keep" -- "$0" --as-user "$@"
fi
[ "${1:-}" = --as-user ] && shift
TARGET=programs ./scripts/build.sh
exec ./build/Hobarumitse "$@"
