#!/usr/bin/env bash
# Fails when libUplinqstore.so exports anything but the CoreBase_ functions and
# the Wirekit classes (linker and ABI markers aside).
set -euo pipefail
lib="$1"
bad=$(nm -D --defined-only -C "$lib" | awk '{ $1=""; $2=""; sub(/^  /, ""); print }' |
      grep -v -E '^(COM_)?CoreBase_|Wirekit::|^(_init|_fini|__bss_start|_edata|_end)$' || true)
if [ -n "$bad" ]; then
    echo "Unexpected exports in $lib:" >&2
    echo "$bad" >&2
    exit 1
fi
nm -D --defined-only "$lib" | grep -q ' CoreBase_Init$' || { echo "CoreBase_Init is not exported" >&2; exit 1; }
echo "exports of $lib: only CoreBase_ and Wirekit"
