#!/usr/bin/env bash
# The Debian package of a build: cpack makes it; it holds the game, its
# content, the desktop entry and the icon at every size of the hicolor theme,
# declares what the game runs on, and installs into a scratch root, where the
# installed game finds its content.
set -euo pipefail
build=$1
out=$(mktemp -d "${TMPDIR:-/tmp}/trio-package-XXXXXX")
trap 'rm -rf "$out"' EXIT
fail() { echo "package: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1 || {
  cat "$out/cpack.log" >&2
  fail "cpack did not make the package"
}
deb=$(ls "$out"/trio_*.deb)
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
wanted=(./usr/bin/trio ./usr/share/applications/trio.desktop ./usr/share/trio/content/levels/Level1_1.json
        ./usr/share/trio/content/animation/Intro.json)
for size in 16 22 24 32 48 64 128 256 512; do wanted+=("./usr/share/icons/hicolor/${size}x${size}/apps/trio.png"); done
for file in "${wanted[@]}"; do grep -qxF "$file" <<<"$contents" || fail "no $file in the package"; done

depends=$(dpkg-deb -f "$deb" Depends)
for package in libsdl2-2.0-0 libsdl2-ttf-2.0-0 libepoxy0 fonts-dejavu-core fonts-noto-cjk libstdc++6; do
  grep -q "\b$package\b" <<<"$depends" || fail "$package is not among the dependencies: $depends"
done

# The libraries live on this machine, not in the scratch root: their absence there is expected.
root="$out/root"
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
: >"$root/var/lib/dpkg/status"
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless -i "$deb" >"$out/dpkg.log" 2>&1 || {
  cat "$out/dpkg.log" >&2
  fail "dpkg could not install the package"
}
# The listing is read whole first: grep -q stops at the first match, and dpkg, cut off, fails the pipe.
listing=$(dpkg --root="$root" -L trio)
grep -qxF /usr/share/icons/hicolor/48x48/apps/trio.png <<<"$listing" || fail "dpkg does not list the icon"
grep -qx 'Icon=trio' "$root/usr/share/applications/trio.desktop" || fail "the desktop entry names no icon"
TRIO_DATA_DIR="$out/data" "$root/usr/bin/trio" validate >"$out/validate.log" 2>&1 || {
  cat "$out/validate.log" >&2
  fail "the installed game does not find its content"
}
