#!/usr/bin/env bash
# Builds the Debian package from the build and checks it as a user of it would: unpacked into a
# scratch root, the installed command line runs from there and reads the installed start page,
# and both man pages render without a warning.
#   package_test.sh BUILD_FOLDER VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/package" > "$work/cpack.log") ||
  { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
deb="$work/package/pagegleaner_${version}_amd64.deb"
[ -f "$deb" ] || fail "no $deb"
dpkg-deb -f "$deb" Depends | grep -q "libqt6webenginecore6" ||
  fail "Depends names no browser engine: $(dpkg-deb -f "$deb" Depends)"

root=$work/root
dpkg -x "$deb" "$root"
cli=$root/usr/bin/pagegleaner-cli
[ "$("$cli" --version)" = "pagegleaner-cli $version" ] || fail "--version says $("$cli" --version)"

export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME"
"$cli" extract text "file://$root/usr/share/pagegleaner/site/index.html" > "$work/text" \
  2> "$work/err" || fail "extract text failed: $(cat "$work/err")"
grep -q "PageGleaner" "$work/text" || fail "the start page's text is missing"
[ ! -s "$work/err" ] || fail "standard error was not empty: $(cat "$work/err")"

for page in pagegleaner pagegleaner-cli; do
  manual=$root/usr/share/man/man1/$page.1.gz
  [ -f "$manual" ] || fail "no man page $page(1)"
  warnings=$(MANWIDTH=80 man --warnings -l "$manual" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "$page(1) renders with warnings: $warnings"
done
echo "the package installs, runs and documents itself"
