#!/usr/bin/env bash
# Installs Lumavo as a learner's machine gets it and starts the installed program: cmake --install
# into a temporary prefix, the Debian package built by CPack and unpacked into a throwaway root,
# its declared dependencies, the menu entry and the licence file; then the unpacked program on
# the private X server with a home folder of its own, which must reach the main index and keep
# the learner's files in that home, writing nothing into the install.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR (DISPLAY set, as with_xserver.sh does)
set -uo pipefail
build=$1 source=$2
program=$build/program
work=$(mktemp -d)
failures=0
seeded=()
pid=

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  for file in "${seeded[@]}"; do rm -f "$program/$file"; done
  rm -rf "$work"
}
trap cleanup EXIT

# What a run of the program from the build tree leaves beside it, which no install may carry.
for file in confg.Ini confgAD.Ini index.dat; do
  [ -e "$program/$file" ] || { printf '1\r\n' >"$program/$file" && seeded+=("$file"); }
done

# The program folder as the build made it, less the run's leftovers: what an install must hold.
expected_program_files() {
  (cd "$program" && find . -type f ! -name confg.Ini ! -name confgAD.Ini ! -regex '\./[^/]*\.dat' | sort)
}

# The layout of an install under PREFIX, for the install named WHAT.
check_layout() {
  local what=$1 prefix=$2
  local folder=$prefix/lib/lumavo
  local installed
  installed=$(cd "$folder" 2>/dev/null && find . -type f ! -path ./Datos/sistema | sort)
  if [ "$installed" != "$(expected_program_files)" ]; then
    fail "$what: the program folder differs from the built one"
    diff <(expected_program_files) <(echo "$installed") | head -20
  fi
  check "$what: no \\Datos\\sistema marker" test -f "$folder/Datos/sistema"
  check "$what: the program is not executable" test -x "$folder/Lumavo"
  check "$what: no launcher on PATH" test -x "$prefix/bin/lumavo"
  check "$what: no menu entry" test -f "$prefix/share/applications/lumavo.desktop"
  check "$what: no icon" test -f "$prefix/share/icons/hicolor/256x256/apps/lumavo.png"
  check "$what: no scalable icon" test -f "$prefix/share/icons/hicolor/scalable/apps/lumavo.svg"
  check "$what: no copyright file" test -f "$prefix/share/doc/lumavo/copyright"
  local remarks
  remarks=$(desktop-file-validate "$prefix/share/applications/lumavo.desktop" 2>&1) ||
    fail "$what: desktop-file-validate rejects the menu entry: $remarks"
  [ -z "$remarks" ] || fail "$what: desktop-file-validate remarks: $remarks"
  check "$what: the menu entry does not start the launcher" grep -qx 'Exec=lumavo' "$prefix/share/applications/lumavo.desktop"
  check "$what: the menu entry's icon is not the installed one" grep -qx 'Icon=lumavo' "$prefix/share/applications/lumavo.desktop"
}

echo "== cmake --install"
start=$SECONDS
if cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
  check_layout "cmake --install" "$work/prefix"
else
  fail "cmake --install failed"; tail -20 "$work/install.log"
fi
echo "   $((SECONDS - start)) s"

echo "== the copyright file"
/usr/bin/python3 "$source/tests/package/check_copyright.py" "$source/packaging/copyright" "$source" ||
  fail "the copyright file does not match the source tree"

echo "== cpack"
start=$SECONDS
# zstd keeps the test quick; the package's own setting (xz) only packs tighter.
if (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/deb" -D CPACK_DEBIAN_COMPRESSION_TYPE=zstd \
      >"$work/cpack.log" 2>&1); then
  deb=$(ls "$work"/deb/*.deb 2>/dev/null | head -1)
else
  fail "cpack failed"; tail -20 "$work/cpack.log"; deb=
fi
echo "   $((SECONDS - start)) s"
[ -n "$deb" ] || { fail "no .deb was made"; exit 1; }

echo "== the package: $(basename "$deb"), $(du -h "$deb" | cut -f1)"
depends=$(dpkg-deb -f "$deb" Depends)
echo "   Depends: $depends"
for needed in libqt6widgets6 libqt6multimedia6 libfluidsynth3 libmpg123-0 timgm6mb-soundfont fonts-dejavu-core fonts-wqy-microhei; do
  grep -qE "(^|, |\| )$needed( |,|$)" <<<"$depends" || fail "the package does not depend on $needed"
done
# Each dependency (one of its alternatives) is installed here in a version it accepts.
while read -r group; do
  satisfied=
  IFS='|' read -ra alternatives <<<"$group"
  for alternative in "${alternatives[@]}"; do
    read -r name relation version <<<"$(sed -E 's/[()]/ /g' <<<"$alternative")"
    installed=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null) || continue
    [ -z "$relation" ] || dpkg --compare-versions "$installed" "$relation" "$version" || continue
    satisfied=yes
  done
  [ -n "$satisfied" ] || fail "the dependency '$group' is not met on this machine"
done < <(tr ',' '\n' <<<"$depends" | sed 's/^ *//')
dpkg-deb -I "$deb" >/dev/null || fail "dpkg-deb -I cannot read the package"
root=$work/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x cannot unpack the package"
check_layout ".deb" "$root/usr"

echo "== the installed program"
home=$work/home
mkdir -p "$home/Desktop"
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
before=$(snapshot)
env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME HOME="$home" \
  "$root/usr/bin/lumavo" >"$work/program.log" 2>&1 &
pid=$!
# Entering the main index makes the first module copy, in the user's cache folder for a program
# installed for every user (about 15 s after the start screen).
start=$SECONDS
until [ -d "$home/.cache/Lumavo" ] || [ $((SECONDS - start)) -ge 40 ] || ! kill -0 "$pid" 2>/dev/null; do sleep 0.5; done
if ! kill -0 "$pid" 2>/dev/null; then
  fail "the installed program ended before the main index"; cat "$work/program.log"
elif [ ! -d "$home/.cache/Lumavo" ]; then
  fail "the installed program did not reach the main index within 40 s"
else
  echo "   main index after $((SECONDS - start)) s"
  sleep 1
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | while read -r id; do
    xwininfo -id "$id" | grep -qx ' *Width: 800' && echo "$id"; done | head -1)
  [ -n "$window" ] || fail "the installed program shows no 800 × 600 main window"
  # The right-click menu's "Sonido" switches the sound off and saves the settings.
  xdotool mousemove --window "$window" 400 300 click 3 2>/dev/null
  sleep 1
  xdotool key s 2>/dev/null
  start=$SECONDS
  until [ -f "$home/.config/Lumavo/confg.Ini" ] || [ $((SECONDS - start)) -ge 10 ]; do sleep 0.2; done
  sound=$(sed -n 3p "$home/.config/Lumavo/confg.Ini" 2>/dev/null | tr -d '\r')
  [ "$sound" = 0 ] || fail "switching the sound off from the menu saved no settings in ~/.config/Lumavo/confg.Ini (sound line: '$sound')"
  check "the first-run marker is not in ~/.config/Lumavo" test -f "$home/.config/Lumavo/confgAD.Ini"
  check "no desktop launcher in ~/Desktop" grep -q "Exec=\"$root/usr/lib/lumavo/Lumavo\"" "$home/Desktop/Lumavo.desktop"
  check "the installed program ended after its sound was switched off" kill -0 "$pid"
  leftovers=$(ls "$home/.cache/Lumavo")
  [ -z "$leftovers" ] || fail "module copies left in ~/.cache/Lumavo: $leftovers"
fi
kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=
changes=$(diff <(echo "$before") <(snapshot))
[ -z "$changes" ] || { fail "the program wrote into its install folder"; echo "$changes" | head -20; }
[ "$failures" -eq 0 ] || { echo "-- the installed program's output:"; tail -20 "$work/program.log" 2>/dev/null; }

[ "$failures" -eq 0 ] && echo "all install and package checks passed"
exit $((failures > 0))
