#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
source "$(dirname "$0")/tools/scripts/common.sh"

vlm_install_packages
vlm_build -DBUILD_TESTING=ON -DVLM_WERROR=ON
# The operator's build (run.sh) leaves the tests out: it must still configure.
cmake -S "$VLM_ROOT" -B "$VLM_BUILD/without-tests" -G Ninja -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null

cd "$VLM_BUILD"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --no-tests=error -j "$(vlm_jobs)" "$@"
