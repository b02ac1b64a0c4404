#!/usr/bin/env bash
# The checks beside ./test.sh (CI runs both):
#  1. The network-facing code (storage server, HTTP layer, uplink SDKs, gate,
#     terminal simulator, data-library stores) built with AddressSanitizer and
#     UndefinedBehaviorSanitizer in its own folder (build/sanitize), and its
#     tests run there, with the fuzz targets of the XML readers run once over
#     their seed corpus.
#  2. Every public header compiles on its own (target vlm_header_check).
# Extra arguments go to the sanitizer run's ctest (./check.sh -R Upload).
set -euo pipefail
source "$(dirname "$0")/tools/scripts/common.sh"
source "$VLM_ROOT/tools/sanitize/options.sh"

# The test binaries of the network-facing code. The crash-dump tests
# (Faultcatch_tests) are not among them: they catch SIGSEGV themselves,
# which the sanitizers own in this build.
VLM_SANITIZED_TESTS=(
    fieldutil_tests uplinqstore_tests uss_tests uips_tests
    uplinq_tests uplinqgate_tests datacourt_tests
)
# Fuzz targets (vlm_fuzz_target) whose corpus run is part of the check.
VLM_SANITIZED_FUZZ_TARGETS=(datacourt_xml_fuzzer schedule_export_fuzzer)

vlm_install_packages

sanitize_build="$VLM_BUILD/sanitize"
cmake -S "$VLM_ROOT" -B "$sanitize_build" -G Ninja -DBUILD_TESTING=ON \
    -DVLM_SANITIZE=address,undefined > /dev/null
cmake --build "$sanitize_build" -j "$(vlm_jobs)" --target "${VLM_SANITIZED_TESTS[@]}" \
    "${VLM_SANITIZED_FUZZ_TARGETS[@]}" termsim
labels="^($(IFS='|'; echo "${VLM_SANITIZED_TESTS[*]}|${VLM_SANITIZED_FUZZ_TARGETS[*]}"))\$"
(cd "$sanitize_build" && QT_QPA_PLATFORM=offscreen \
    ctest --output-on-failure --no-tests=error -j "$(vlm_jobs)" -L "$labels" "$@")

cmake -S "$VLM_ROOT" -B "$VLM_BUILD" -G Ninja > /dev/null
cmake --build "$VLM_BUILD" -j "$(vlm_jobs)" --target vlm_header_check
echo "check.sh: sanitizer tests and header check passed."
