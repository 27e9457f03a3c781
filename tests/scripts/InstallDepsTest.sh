#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, apt-get, sudo and id: which packages it
# asks apt-get for, what it says when apt-get fails, and that it never touches the checkout's own
# stamp. PATH holds only the stand-ins and the few plain tools the script uses, so the real
# package manager is never reached.
set -uo pipefail
SCRIPT="$(cd "$(dirname "$0")/../.." && pwd)/scripts/install-deps.sh"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
BIN="$WORK/bin"
mkdir -p "$BIN"
for tool in dirname sed tr touch cat; do ln -s "$(command -v "$tool")" "$BIN/$tool"; done

# dpkg-query: knows every package except those in $UNKNOWN (it says so and exits 1, as the real
# one does); those in $REMOVED are known but only their configuration is left.
cat >"$BIN/dpkg-query" <<'STUB'
#!/bin/bash
status=0
for p in "$@"; do
  case "$p" in -*) continue ;; esac
  case " $UNKNOWN " in *" $p "*) echo "dpkg-query: no packages found matching $p" >&2; status=1; continue ;; esac
  case " $REMOVED " in *" $p "*) echo "$p:deinstall ok config-files"; continue ;; esac
  echo "$p:install ok installed"
done
exit $status
STUB
# apt-get: records its call; $APT_FAIL names the step (update or install) that fails.
cat >"$BIN/apt-get" <<'STUB'
#!/bin/bash
step=""
for a in "$@"; do case "$a" in update|install) step=$a ;; esac; done
echo "$step ${*}" >>"$LOG"
if [ "$step" = "${APT_FAIL:-}" ]; then echo "E: Unable to locate package" >&2; exit 100; fi
exit 0
STUB
# sudo: records that it was asked, then runs the command as it stands.
cat >"$BIN/sudo" <<'STUB'
#!/bin/bash
echo "sudo" >>"$LOG"
exec "$@"
STUB
cat >"$BIN/id" <<'STUB'
#!/bin/bash
echo "$FAKE_UID"
STUB
chmod +x "$BIN"/dpkg-query "$BIN"/apt-get "$BIN"/sudo "$BIN"/id

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the script; sets $rc, $out (stdout and stderr) and $calls (the stand-ins' log).
run() {
  : >"$WORK/log"
  out="$(env -i PATH="$BIN" LOG="$WORK/log" HB_DEPS_STAMP="$WORK/stamp" FAKE_UID="${FAKE_UID:-0}" \
            UNKNOWN="${UNKNOWN:-}" REMOVED="${REMOVED:-}" APT_FAIL="${APT_FAIL:-}" \
            /bin/bash "$SCRIPT" "$@" 2>&1)"
  rc=$?
  calls="$(cat "$WORK/log")"
}
installs() { printf '%s\n' "$calls" | sed -n 's/^install .*--no-install-recommends //p'; }

real_stamps_before="$(ls -l --time-style=full-iso "$(dirname "$SCRIPT")/../build/".deps-ok-* 2>/dev/null)"

# Some packages never installed, one removed: exactly those are installed, as root without sudo.
UNKNOWN="ccache qt6-wayland desktop-file-utils" REMOVED="xdg-utils" FAKE_UID=0 run
[ $rc -eq 0 ] || fail "missing packages, root: exit $rc: $out"
[ "$(installs)" = "ccache qt6-wayland xdg-utils" ] || fail "root installs '$(installs)'"
case "$calls" in *sudo*) fail "root went through sudo" ;; esac
printf '%s\n' "$calls" | sed -n 1p | grep -q '^update ' || fail "no apt-get update first: $calls"

# The test tools only with --tests; as an ordinary user through sudo.
UNKNOWN="ccache desktop-file-utils" FAKE_UID=1000 run --tests
[ $rc -eq 0 ] || fail "--tests as a user: exit $rc: $out"
[ "$(installs)" = "ccache desktop-file-utils" ] || fail "--tests installs '$(installs)'"
[ "$(printf '%s\n' "$calls" | grep -c '^sudo$')" = 2 ] || fail "user: update and install not both through sudo: $calls"

# An ordinary user without sudo: says what to do, installs nothing, fails.
rm "$BIN/sudo"
UNKNOWN="ccache" FAKE_UID=1000 run
[ $rc -ne 0 ] || fail "no sudo: exit 0"
case "$out" in *"sudo is not here"*"still missing: ccache"*) ;; *) fail "no sudo: said '$out'" ;; esac
[ -z "$calls" ] || fail "no sudo: apt-get was called: $calls"
cat >"$BIN/sudo" <<'STUB'
#!/bin/bash
echo "sudo" >>"$LOG"
exec "$@"
STUB
chmod +x "$BIN/sudo"

# apt-get fails at either step: the script says which step and what is still missing.
for step in update install; do
  UNKNOWN="ccache qt6-wayland" APT_FAIL=$step FAKE_UID=0 run
  [ $rc -ne 0 ] || fail "apt-get $step failing: exit 0"
  case "$out" in *"apt-get $step failed"*) ;; *) fail "apt-get $step failing: said '$out'" ;; esac
  case "$out" in *"still missing: ccache qt6-wayland"*) ;; *) fail "apt-get $step failing: no list: '$out'" ;; esac
  case "$out" in *"Unable to locate package"*) ;; *) fail "apt-get $step failing: apt-get's reason hidden" ;; esac
done
[ ! -e "$WORK/stamp" ] || fail "a failed install left the stamp"

# Nothing missing: no apt-get, exit 0, and the stamp is written where it was pointed.
FAKE_UID=1000 run
[ $rc -eq 0 ] || fail "nothing missing: exit $rc: $out"
[ -z "$calls" ] || fail "nothing missing: called $calls"
[ -e "$WORK/stamp" ] || fail "nothing missing: no stamp at \$HB_DEPS_STAMP"

real_stamps_after="$(ls -l --time-style=full-iso "$(dirname "$SCRIPT")/../build/".deps-ok-* 2>/dev/null)"
[ "$real_stamps_before" = "$real_stamps_after" ] || fail "the checkout's own stamp was touched"

if [ $failures -ne 0 ]; then echo "$failures failure(s)"; exit 1; fi
echo "all install-deps cases passed"
