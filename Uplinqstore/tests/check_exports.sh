#!/usr/bin/env bash
# Fails when libUplinqstore.so exports anything but the CoreBase_, NET_USS_ and NET_UIPS_
# functions and the Wirekit classes (linker and ABI markers aside), lacks an export of the
# interface (required_exports.txt beside this script), or needs a
# symbol that its dependencies do not provide.
set -euo pipefail
lib="$1"
symbols=$(nm -D --defined-only "$lib")
names=$(nm -D --defined-only -C "$lib" | awk '{ $1=""; $2=""; sub(/^  /, ""); print }')
bad=$(grep -v -E '^(COM_)?CoreBase_|^NET_USS_|^NET_UIPS_|Wirekit::|^(_init|_fini|__bss_start|_edata|_end)$' <<<"$names" || true)
if [ -n "$bad" ]; then
    echo "Unexpected exports in $lib:" >&2
    echo "$bad" >&2
    exit 1
fi
if ! grep -q ' CoreBase_Init$' <<<"$symbols"; then
    echo "CoreBase_Init is not exported" >&2
    exit 1
fi
# Every export of the core base interface is present.
required="$(dirname "$0")/required_exports.txt"
found=$(grep -owF -f "$required" <<<"$names" | sort -u || true)
missing=$(grep -v '^$' "$required" | sort -u | comm -23 - <(echo "$found"))
if [ -n "$missing" ]; then
    echo "Missing exports in $lib:" >&2
    echo "$missing" >&2
    exit 1
fi
# Every symbol the library needs must resolve from its own dependencies.
if ldd -r "$lib" 2>&1 | grep -q 'undefined symbol'; then
    ldd -r "$lib" >&2
    exit 1
fi
echo "exports of $lib: only CoreBase_, NET_USS_, NET_UIPS_ and Wirekit, all of the interface present"
