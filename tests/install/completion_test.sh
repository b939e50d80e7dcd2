#!/usr/bin/env bash
# The bash completion of pagegleaner-cli, asked as bash asks it: the words typed so far and the
# cursor's word, and what it offers.
#   completion_test.sh COMPLETION_FILE
set -euo pipefail
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/pics" && touch "$work/cookies.txt"

offers() { # offers EXPECTED WORD...
  local expected=$1
  shift
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _pagegleaner_cli
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
  [ "$got" = "$expected" ] || { echo "FAIL: '$*' offers '$got', not '$expected'" >&2; exit 1; }
}

offers "extract " pagegleaner-cli ex
offers "--help --version " pagegleaner-cli --
offers "pictures " pagegleaner-cli save pi
offers "stylesheet-flash stylesheet-pictures " pagegleaner-cli scan style
offers "--text-only --timeout " pagegleaner-cli extract text http://e.org/ --t
offers "$work/cookies.txt " pagegleaner-cli save pictures http://e.org/ --cookies "$work/co"
offers "$work/pics " pagegleaner-cli extract pictures http://e.org/ --folder "$work/p"
offers "save scan " pagegleaner-cli help s
offers "crawl crawl-status " pagegleaner-cli cr
offers "--crawl-name " pagegleaner-cli crawl-status --queue redis://h --cr
offers "--agent " pagegleaner-cli robots "$work/cookies.txt" http://e.org/ --a
echo "completion offers what it should"
