#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --all
export QT_QPA_PLATFORM=offscreen
# Most tests wait on timers, sockets and other processes rather than the processor, so more of
# them run at once than there are cores.
ctest --test-dir build --output-on-failure -j8
