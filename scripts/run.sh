#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the example host program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh release
if [ -x build/examples/host_report ]; then
  exec build/examples/host_report "${@}"
else
  exec build/examples/library_report "${@}"
fi
