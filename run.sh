#!/usr/bin/env bash
# Installs what is missing, builds the client and starts it from its program folder.
set -euo pipefail
source "$(dirname "$0")/tools/scripts/common.sh"

# The operator's client is an optimised build of its own, apart from the
# test build (Debug) that test.sh keeps in build/.
VLM_BUILD="$VLM_ROOT/build/release"

vlm_install_packages
vlm_build -DBUILD_TESTING=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

cd "$VLM_BUILD/bin"
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec ./Velmora "$@"
fi
echo "No display found: starting Velmora under Xvfb (a virtual screen)."
exec xvfb-run -a -s "-screen 0 1920x1080x24" ./Velmora "$@"
