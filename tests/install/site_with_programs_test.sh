#!/usr/bin/env bash
# Building either program target alone copies the bundled site beside it: asks the build tool
# what it would do for each target, without doing it.
#   site_with_programs_test.sh BUILD_FOLDER
set -euo pipefail
build=$1
for target in pagegleaner pagegleaner-cli; do
  cmake --build "$build" --target "$target" -- -n | grep -q "Copying the bundled site" ||
    { echo "FAIL: building $target alone leaves out the bundled site" >&2; exit 1; }
done
echo "both programs bring the site"
