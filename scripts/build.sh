#!/usr/bin/env bash
# Configures and builds into build/ (shared by run.sh and test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
LAUNCHER=()
if command -v ccache >/dev/null 2>&1; then
  # ccache passes over every compilation that uses a precompiled header unless it may ignore
  # the header's macros and the times of the files (no source reads __DATE__ or __TIME__).
  # The locale only changes the language of the compiler's messages: without "locale" a build
  # under CI's LC_ALL and a user's build under their own would not share what they compiled.
  # The launcher carries the setting, so a build started by hand in this folder keeps it.
  SLOPPY="CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime,locale"
  # Paths relative to the checkout, so a second checkout of the same sources (a work tree
  # beside this one) reuses what this one compiled.
  SAME="CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1"
  export "${SLOPPY?}"
  LAUNCHER=("-DCMAKE_CXX_COMPILER_LAUNCHER=env;$SLOPPY;$SAME;ccache" "-DCMAKE_C_COMPILER_LAUNCHER=env;$SLOPPY;$SAME;ccache")
fi
# HB_WERROR=ON (CI) fails the build on any compiler or linker warning. It reads the build's output
# rather than compiling with -Werror, so CI's objects and a user's are compiled alike and the
# compiler cache serves both (the cache replays a cached object's warnings). A folder built before
# shows only the warnings of what it compiles now: CI builds a clean clone. HB_CMAKE_ARGS: further
# options for a folder's first configuration (the sanitizer build).
WERROR="${HB_WERROR:-OFF}"
read -r -a EXTRA <<<"${HB_CMAKE_ARGS:-}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
        "${LAUNCHER[@]}" "${EXTRA[@]}"
fi
# Ninja does not always notice a header that newly gained Q_OBJECT after a re-glob; dropping
# the autogen stamps makes moc rescan (it only re-runs for files that changed). Only after a
# source changed since the last build: a build with nothing to do stays well under a second.
STAMP="$BUILD_DIR/.sources-stamp"
if [ ! -f "$STAMP" ] || [ -n "$(find src tests tools bench resources CMakeLists.txt -newer "$STAMP" -print -quit 2>/dev/null)" ]; then
  find "$BUILD_DIR" -path '*_autogen/timestamp' -delete 2>/dev/null || true
fi
# TARGET: what to build (run.sh: "programs", the program and the programs it starts); all by default.
if [ "$WERROR" = ON ]; then
  LOG="$BUILD_DIR/build-output.log"
  cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" ${TARGET:+--target "$TARGET"} 2>&1 | tee "$LOG"
  if grep -q 'warning:' "$LOG"; then
    echo "build.sh: the build printed warnings (HB_WERROR=ON):" >&2
    grep 'warning:' "$LOG" | sort -u >&2
    exit 1
  fi
else
  cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" ${TARGET:+--target "$TARGET"}
fi
touch "$STAMP"
