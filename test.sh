#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
export LC_ALL=C.UTF-8
./scripts/install-deps.sh --tests
./scripts/build.sh
cd build
ctest --output-on-failure --no-tests=error -j "$(nproc)" --timeout 300
