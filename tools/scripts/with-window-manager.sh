#!/usr/bin/env bash
# with-window-manager.sh <command> [arguments...]: runs the command on the
# display that $DISPLAY names under openbox, a plain window manager without
# compositing, once openbox manages the screen; exits with the command's
# status and stops openbox. ./check.sh display runs the display tests so,
# inside xvfb-run.
set -euo pipefail
ready="$(mktemp -u "${TMPDIR:-/tmp}/vlm-openbox-ready.XXXXXX")"
openbox --sm-disable --startup "touch $ready" &
wm=$!
trap 'kill "$wm" 2>/dev/null || true; rm -f "$ready"' EXIT
for _ in $(seq 200); do
    [ -e "$ready" ] && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.1
done
if [ ! -e "$ready" ]; then
    echo "with-window-manager.sh: openbox did not start on display ${DISPLAY:-(none)} within 20 s." >&2
    exit 1
fi
"$@"
