#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
exec build/app/weighstation "$@"
