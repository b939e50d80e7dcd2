#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks it as a desktop user would find it:
# the files where they belong, a valid menu entry, and an installed program that starts, finds
# its bundled start page in the data folder and keeps its settings in $XDG_CONFIG_HOME.
#   install_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'kill "${pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" > "$work/install.log"

for file in bin/pagegleaner bin/pagegleaner-cli share/pagegleaner/site/index.html \
    share/pagegleaner/site/help.html share/applications/pagegleaner.desktop \
    share/icons/hicolor/scalable/apps/pagegleaner.svg \
    share/bash-completion/completions/pagegleaner-cli; do
  [ -e "$prefix/$file" ] || fail "$file was not installed"
done
[ -x "$prefix/bin/pagegleaner" ] || fail "the program cannot be run"
desktop-file-validate "$prefix/share/applications/pagegleaner.desktop" ||
  fail "the menu entry does not validate"

# The installed command line reads the installed start page.
"$prefix/bin/pagegleaner-cli" links < /dev/null > /dev/null || fail "pagegleaner-cli does not run"

# The installed program, with a home of its own, and an xdg-open that only records.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$work/fake-bin"
printf '#!/bin/sh\necho "$1" >> "%s/opened"\n' "$work" > "$work/fake-bin/xdg-open"
chmod +x "$work/fake-bin/xdg-open"
PATH=$work/fake-bin:$PATH "$prefix/bin/pagegleaner" > "$work/run.log" 2>&1 &
pid=$!
# Once the browser's helper runs, the window is up and listens for SIGTERM.
for _ in $(seq 1 600); do
  pgrep -P "$pid" QtWebEngineProc > /dev/null && break
  kill -0 "$pid" 2>/dev/null || { cat "$work/run.log" >&2; fail "the program ended by itself"; }
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid" || true
pid=

settings=$XDG_CONFIG_HOME/pagegleaner/defualt.ini
[ -f "$settings" ] || { cat "$work/run.log" >&2; fail "no settings in $XDG_CONFIG_HOME/pagegleaner"; }
[ ! -e "$prefix/bin/defualt.ini" ] || fail "settings were written beside the installed program"
site=file://$prefix/share/pagegleaner/site
grep -q "^URLPath=$site/index.html" "$settings" ||
  fail "the start page is not the installed one: $(grep URLPath "$settings")"
grep -q "^$site/exit.html$" "$work/opened" || fail "the exit page was not opened from the data folder"
echo "installed and started from $prefix"
