# Run-time options of the sanitizer build; check.sh sources this file.
# Leak detection stays on: a leak in our code fails its test, lsan.supp lists
# what is not ours. An undefined-behaviour finding stops the test (it fails);
# ubsan.supp lists what is not ours.
VLM_SANITIZE_FOLDER="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:check_initialization_order=1"
export LSAN_OPTIONS="suppressions=$VLM_SANITIZE_FOLDER/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="suppressions=$VLM_SANITIZE_FOLDER/ubsan.supp:print_stacktrace=1:halt_on_error=1"
