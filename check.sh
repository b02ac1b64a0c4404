#!/usr/bin/env bash
# The checks beside ./test.sh (CI runs both), in this order:
#  format    Every C++ source and header of the tree is as the tree's
#            .clang-format writes it (clang-format --dry-run -Werror); a few
#            seconds on two cores.
#  logging   No bare qDebug() in the tree's C++ sources: messages go through
#            the program's log (Keel's KEEL_LOG_*).
#  sanitize  The network-facing code (storage server, HTTP layer, uplink SDKs,
#            gate, terminal simulator, LAN discovery, data-library stores) built with
#            AddressSanitizer and UndefinedBehaviorSanitizer in its own folder
#            (build/sanitize), and its tests run there, with the fuzz targets
#            (XML readers, publish stream, discovery datagrams) run once over
#            their seed corpus.
#  clock     The release and schedule tests (dispatchly_tests,
#            timeweave_tests) run once more with the process clock moved by
#            faketime to a day where bit 31 of the clock's millisecond low
#            word is set and to one where it is clear, so that no result
#            depends on the day the tests run. Built in the normal build
#            folder (./test.sh's).
#  headers   Every public header compiles on its own (target vlm_header_check).
#  tidy      clang-tidy with the tree's .clang-tidy, every finding an error,
#            over the shipped sources changed since the commit recorded in
#            .ci/tidy-base (a changed header through one source that includes
#            it); all of them when .clang-tidy itself changed. Compile
#            commands from the sanitizer build's configuration.
#  display   The tests that need a real display (ctest label display, such
#            as the screen lock's) built in the normal build folder and run
#            on Xvfb at 1920x1080 under openbox, a plain window manager
#            without compositing (QT_QPA_PLATFORM=xcb); ./test.sh runs them
#            offscreen, where they skip. Extra arguments go to its ctest.
# ./check.sh tidy-all runs clang-tidy over every shipped source (about 42
# minutes on two cores); when it passes, record its commit in .ci/tidy-base.
# ./check.sh runs them all; extra arguments go to the sanitizer run's ctest
# (./check.sh -R Upload). ./check.sh <check> runs that check alone
# (./check.sh format; ./check.sh sanitize -R Upload).
set -euo pipefail
source "$(dirname "$0")/tools/scripts/common.sh"

# The test binaries of the network-facing code. The crash-dump tests
# (Faultcatch_tests) are not among them: they catch SIGSEGV themselves,
# which the sanitizers own in this build.
VLM_SANITIZED_TESTS=(
    fieldutil_tests uplinqstore_tests uss_tests uips_tests lanprobe_tests
    uplinq_tests uplinqgate_tests datacourt_tests devicepage_sequence_tests lanprobe_panel_sequence_tests
)
# Fuzz targets (vlm_fuzz_target) whose corpus run is part of the check.
VLM_SANITIZED_FUZZ_TARGETS=(datacourt_xml_fuzzer schedule_export_fuzzer uips_stream_fuzzer lanprobe_datagram_fuzzer)

# The test binaries of the release and schedule roads, run at moved dates.
VLM_CLOCK_TESTS=(dispatchly_tests timeweave_tests)
# "<date> <bit 31 of the millisecond low word then>", local time at noon.
VLM_CLOCK_DATES=("2026-12-20 12:00:00 1" "2027-01-15 12:00:00 0")

# The C++ sources and headers under version control, NUL-separated. Build
# folders are not tracked; the tree holds no third-party code.
vlm_cpp_sources() {
    git -C "$VLM_ROOT" ls-files -z -- '*.cpp' '*.h'
}

vlm_check_format() {
    local failed=0
    (cd "$VLM_ROOT" && vlm_cpp_sources | xargs -0 -n 100 -P "$(vlm_jobs)" clang-format --dry-run -Werror) \
        || failed=1
    if [ "$failed" -ne 0 ]; then
        echo "check.sh: the files above differ from the tree's .clang-format; run clang-format -i on them." >&2
        return 1
    fi
    echo "check.sh: format check passed."
}

vlm_check_logging() {
    local hits
    hits="$(cd "$VLM_ROOT" && vlm_cpp_sources | xargs -0 grep -n -E '\bqDebug\(\)' || true)"
    if [ -n "$hits" ]; then
        echo "$hits" >&2
        echo "check.sh: bare qDebug() above; log through Keel (KEEL_LOG_DEBUG and the others of <Keel/CLog.h>)." >&2
        return 1
    fi
    echo "check.sh: logging check passed."
}

vlm_check_sanitize() {
    source "$VLM_ROOT/tools/sanitize/options.sh"
    local sanitize_build="$VLM_BUILD/sanitize"
    cmake -S "$VLM_ROOT" -B "$sanitize_build" -G Ninja -DBUILD_TESTING=ON \
        -DVLM_SANITIZE=address,undefined > /dev/null
    cmake --build "$sanitize_build" -j "$(vlm_jobs)" --target "${VLM_SANITIZED_TESTS[@]}" \
        "${VLM_SANITIZED_FUZZ_TARGETS[@]}" termsim
    local labels
    labels="^($(IFS='|'; echo "${VLM_SANITIZED_TESTS[*]}|${VLM_SANITIZED_FUZZ_TARGETS[*]}"))\$"
    (cd "$sanitize_build" && QT_QPA_PLATFORM=offscreen \
        ctest --output-on-failure --no-tests=error -j "$(vlm_jobs)" -L "$labels" "$@")
}

# vlm_tidy <file>...: clang-tidy over the shipped sources among the files
# named (all of them when none is named).
vlm_tidy() {
    local sanitize_build="$VLM_BUILD/sanitize"
    local tidy_db="$sanitize_build/tidy"
    # The configuration alone writes compile_commands.json and the unity
    # batches; compile_db.py runs the little moc output that sources include.
    cmake -S "$VLM_ROOT" -B "$sanitize_build" -G Ninja -DBUILD_TESTING=ON \
        -DVLM_SANITIZE=address,undefined > /dev/null
    local count
    count="$(python3 "$VLM_ROOT/tools/tidy/compile_db.py" "$sanitize_build" "$tidy_db" "$@")"
    echo "check.sh: clang-tidy over $count shipped sources."
    [ "$count" -eq 0 ] && return 0
    if ! run-clang-tidy -quiet -j "$(vlm_jobs)" -p "$tidy_db" > "$tidy_db/findings.txt" 2>&1; then
        sed 's/\x1b\[[0-9;]*m//g' "$tidy_db/findings.txt" \
            | grep -v -E '^(clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Running clang-tidy)' >&2 \
            || true
        echo "check.sh: clang-tidy findings above (all in $tidy_db/findings.txt); mend them, or leave a check out in .clang-tidy with the reason." >&2
        return 1
    fi
    echo "check.sh: clang-tidy check passed."
}

vlm_check_tidy() {
    local base=""
    [ -f "$VLM_ROOT/.ci/tidy-base" ] && base="$(sed -n 's/^\([0-9a-f]\{40\}\)$/\1/p' "$VLM_ROOT/.ci/tidy-base")"
    if [ -z "$base" ] || ! git -C "$VLM_ROOT" cat-file -e "$base^{commit}" 2>/dev/null; then
        # A shallow clone cannot tell what changed, and the full run does not
        # fit the CI budget: say so and leave the step to a full clone.
        if [ "$(git -C "$VLM_ROOT" rev-parse --is-shallow-repository 2>/dev/null)" = true ]; then
            echo "check.sh: clang-tidy step skipped: this shallow clone lacks the commit $base recorded in .ci/tidy-base; fetch the full history or run ./check.sh tidy-all." >&2
            return 0
        fi
        echo "check.sh: the commit $base recorded in .ci/tidy-base is not in this clone; record a new base (docs/architecture.md) or run ./check.sh tidy-all." >&2
        return 1
    fi
    # Changed since the base, committed or not.
    local changed=()
    mapfile -t changed < <(git -C "$VLM_ROOT" diff --name-only --diff-filter=d "$base" --)
    local file
    for file in "${changed[@]}"; do
        [ "$file" = .clang-tidy ] && { vlm_tidy; return; }
    done
    vlm_tidy --only "${changed[@]}"
}

vlm_check_tidy_all() {
    vlm_tidy
}

vlm_check_clock() {
    cmake -S "$VLM_ROOT" -B "$VLM_BUILD" -G Ninja -DBUILD_TESTING=ON > /dev/null
    cmake --build "$VLM_BUILD" -j "$(vlm_jobs)" --target "${VLM_CLOCK_TESTS[@]}"
    local labels
    labels="^($(IFS='|'; echo "${VLM_CLOCK_TESTS[*]}"))\$"
    local entry day bit ms
    for entry in "${VLM_CLOCK_DATES[@]}"; do
        day="${entry% *}"
        bit="${entry##* }"
        # Only the wall clock moves: time-outs keep the real monotonic clock.
        ms="$(FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f "@$day" date +%s%3N)"
        if [ $(((ms >> 31) & 1)) -ne "$bit" ]; then
            echo "check.sh: at $day the clock reads $ms ms, whose bit 31 is not $bit; choose another day." >&2
            return 1
        fi
        echo "check.sh: release and schedule tests with the clock at $day ($ms ms, bit 31 $bit)."
        (cd "$VLM_BUILD" && QT_QPA_PLATFORM=offscreen FAKETIME_DONT_FAKE_MONOTONIC=1 \
            faketime -f "@$day" ctest --output-on-failure --no-tests=error -j "$(vlm_jobs)" -L "$labels" "$@")
    done
}

vlm_check_headers() {
    cmake -S "$VLM_ROOT" -B "$VLM_BUILD" -G Ninja > /dev/null
    cmake --build "$VLM_BUILD" -j "$(vlm_jobs)" --target vlm_header_check
}

vlm_check_display() {
    cmake -S "$VLM_ROOT" -B "$VLM_BUILD" -G Ninja -DBUILD_TESTING=ON > /dev/null
    cmake --build "$VLM_BUILD" -j "$(vlm_jobs)" --target vlm_display_tests
    (cd "$VLM_BUILD" && QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1920x1080x24" \
        "$VLM_ROOT/tools/scripts/with-window-manager.sh" \
        ctest --output-on-failure --no-tests=error -L display "$@")
}

vlm_install_packages

case "${1:-}" in
format | logging | sanitize | clock | headers | tidy | tidy-all | display)
    check="${1//-/_}"
    shift
    "vlm_check_$check" "$@"
    ;;
*)
    vlm_check_format
    vlm_check_logging
    vlm_check_sanitize "$@"
    vlm_check_clock
    vlm_check_tidy
    vlm_check_headers
    vlm_check_display
    echo "check.sh: format, logging, sanitizer tests, moved-clock tests, clang-tidy, header check and display tests passed."
    ;;
esac
