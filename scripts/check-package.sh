#!/usr/bin/env bash
# Builds the Debian package from the release preset and checks it as a player would get it:
# lintian reports no errors, it installs with its dependencies, `grelvin` runs from the PATH, the
# manual page and the desktop entry are found, the installed game finds its puzzle lists (also
# when installed to another folder) and holds no path of this machine's build, and removing it
# leaves none of its files behind.
# Installs and removes the package on this machine (through sudo when not root), with the
# README's own commands.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh lintian desktop-file-utils dpkg-dev file man-db binutils

export DEBIAN_FRONTEND=noninteractive
# The README's `$(command -v sudo)` lines find this: as root they run as they are, otherwise
# through sudo; apt takes yes for an answer.
sudo() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  else
    command sudo --preserve-env=APT_CONFIG,DEBIAN_FRONTEND "$@"
  fi
}

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# Whether the package is installed. (No `| grep -q` in this script: with pipefail, grep quitting
# early fails the writer with SIGPIPE.)
grelvin_installed() {
  local status
  status=$(dpkg-query -W -f='${Status}' grelvin 2>/dev/null) || return 1
  [ "$status" = "install ok installed" ]
}

package_dir=build/release/package
work_dir=$(mktemp -d)
installed_here=false
cleanup() {
  if $installed_here; then
    echo "== removing the package after a failed check"
    sudo apt-get remove -y -qq --purge grelvin || true
  fi
  rm -rf "$work_dir"
}
trap cleanup EXIT
echo 'APT::Get::Assume-Yes "true";' >"$work_dir/apt.conf"
export APT_CONFIG="$work_dir/apt.conf"

echo "== building the package (release preset)"
cmake --preset release
cmake --build --preset release -j "$(nproc)" --target grelvin grelvin_package_files
rm -rf "$package_dir"
cpack --config build/release/CPackConfig.cmake -B build/release/package
debs=("$package_dir"/grelvin_*.deb)
if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  fail "expected one grelvin_*.deb in $package_dir"
fi
deb="$PWD/${debs[0]}"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"

echo "== the packaged game holds no path of this build"
dpkg-deb -x "$deb" "$work_dir/unpacked"
strings "$work_dir/unpacked/usr/games/grelvin" >"$work_dir/strings.txt"
if grep -F "$PWD" "$work_dir/strings.txt"; then
  fail "the packaged game holds paths of the source tree or build folder (above)"
fi

echo "== lintian"
# Errors fail the check; warnings are printed and let through.
lintian --fail-on error "$deb" >"$work_dir/lintian.txt" || { cat "$work_dir/lintian.txt"; fail "lintian found errors in $deb"; }
cat "$work_dir/lintian.txt"
# The link in /usr/bin is meant (root's PATH has no /usr/games), and the package tells lintian so.
if grep -F package-section-games-but-has-usr-bin "$work_dir/lintian.txt"; then
  fail "lintian is not told that the link in /usr/bin is meant"
fi

echo "== installing the package"
if grelvin_installed; then
  echo "note: replacing the grelvin package installed on this machine; it is removed at the end"
fi
installed_here=true
$(command -v sudo) apt-get install ./build/release/package/grelvin_*.deb
dpkg-query -L grelvin >"$work_dir/files"

owned_by_grelvin() {
  grep -qxF "$1" "$work_dir/files"
}

echo "== grelvin from the PATH"
hash -r
program=$(command -v grelvin) || fail "grelvin is not on the PATH"
owned_by_grelvin "$program" || fail "$program on the PATH is not the package's"
version_line=$(grelvin --version)
upstream_version=$(dpkg-deb --field "$deb" Version)
upstream_version=${upstream_version%-*}
echo "$program --version: $version_line"
[ "$version_line" = "grelvin $upstream_version" ] ||
  fail "grelvin --version printed '$version_line', expected 'grelvin $upstream_version'"
grelvin --headless --until 1 --screenshot "$work_dir/menu.png" --text-dump "$work_dir/menu.txt" ||
  fail "a headless run of the installed game failed"
screenshot_type=$(file -b "$work_dir/menu.png")
[[ "$screenshot_type" == "PNG image data, 320 x 200, 8-bit colormap"* ]] ||
  fail "the headless screenshot is not a 320x200 indexed PNG: $screenshot_type"

grelvin --headless --puzzles children --keys '{Space}x' --text-dump "$work_dir/children.txt" ||
  fail "the installed game does not find its list 'children'"
grep -q '^There are 5 letters in the puzzle\.' "$work_dir/children.txt" ||
  fail "the installed game's list 'children' did not start a round of five letters"

echo "== the installed game opens its window (SDL's offscreen driver)"
window_status=0
SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout -s TERM 2 grelvin --mute \
  2>"$work_dir/window.txt" || window_status=$?
# The game ends at SIGTERM with status 0; timeout reports 124 only if it had to kill it.
[ "$window_status" -eq 0 ] || [ "$window_status" -eq 124 ] ||
  fail "the installed game could not open its window: $(cat "$work_dir/window.txt")"

echo "== manual page"
man_page=$(man -w grelvin) || fail "man -w grelvin finds no manual page"
echo "man -w grelvin: $man_page"
owned_by_grelvin "$man_page" || fail "$man_page is not the package's manual page"
manual=$(MANPAGER=cat MANWIDTH=80 man grelvin 2>/dev/null) || fail "man grelvin fails"
[[ "$manual" == *"HEADLESS MODE"* ]] || fail "man grelvin does not show the manual"

echo "== desktop entry and icons"
desktop_entries=$(grep '/share/applications/.*\.desktop$' "$work_dir/files") ||
  fail "the package has no desktop entry"
for entry in $desktop_entries; do
  desktop-file-validate "$entry" || fail "desktop-file-validate rejects $entry"
  echo "valid: $entry"
done
icons=$(grep -E '/share/icons/hicolor/[0-9]+x[0-9]+/apps/grelvin\.png$' "$work_dir/files") ||
  fail "the package has no icon"
for icon in $icons; do
  size=$(basename "$(dirname "$(dirname "$icon")")")
  icon_type=$(file -b "$icon")
  [[ "$icon_type" == "PNG image data, ${size/x/ x }, 8-bit/color RGBA"* ]] ||
    fail "$icon is not a ${size} RGBA PNG: $icon_type"
  echo "icon: $icon"
done

echo "== installed elsewhere: GRELVIN_INSTALL_GAMESDIR=lib/games under a prefix of its own"
other_build=build/install-check
cmake -S . -B "$other_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGRELVIN_BUILD_TESTS=OFF \
  -DGRELVIN_WITH_SDL=OFF -DGRELVIN_INSTALL_GAMESDIR=lib/games >/dev/null
cmake --build "$other_build" -j "$(nproc)" >/dev/null
cmake --install "$other_build" --prefix "$work_dir/prefix" >/dev/null
"$work_dir/prefix/bin/grelvin" --headless --puzzles general --keys '{Space}x' \
  --text-dump "$work_dir/general.txt" || fail "a game installed in lib/games does not find its lists"
grep -q '^The Category is: ' "$work_dir/general.txt" ||
  fail "the game installed in lib/games did not start a round from its list 'general'"

echo "== removing the package"
$(command -v sudo) apt-get remove --purge grelvin
installed_here=false
status=$(dpkg-query -W -f='${db:Status-Abbrev}' grelvin 2>/dev/null) || status="not known"
[ "$status" = "not known" ] || [[ "$status" == un* ]] ||
  fail "grelvin is not gone after removal (dpkg status '$status')"

leftovers=()
while IFS= read -r path; do
  [ "$path" = "/." ] && continue
  if [ -d "$path" ] && [ ! -L "$path" ]; then
    # A directory may stay while another package owns it or it holds files of others.
    if [ -z "$(ls -A "$path")" ] && ! dpkg-query -S "$path" >/dev/null 2>&1; then
      leftovers+=("$path/")
    fi
  elif [ -e "$path" ] || [ -L "$path" ]; then
    leftovers+=("$path")
  fi
done <"$work_dir/files"
if [ ${#leftovers[@]} -ne 0 ]; then
  printf '  left behind: %s\n' "${leftovers[@]}" >&2
  fail "removing the package left files behind"
fi

echo "== package check passed: $(basename "$deb")"
