# Sourced by the sanitizer scripts: every AddressSanitizer, UndefinedBehaviorSanitizer and
# LeakSanitizer report ends the program with an error; the suppressions name only the
# system's OpenGL stack, each with its reason (tests/sanitizers/lsan.supp).
fx_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$fx_root/tests/sanitizers/lsan.supp:print_suppressions=0"
