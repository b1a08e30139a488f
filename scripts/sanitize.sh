#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (build-sanitize,
# or $BUILD_DIR) and runs the tests there. Any report of either sanitizer
# fails the test that caused it.
#
#   scripts/sanitize.sh            tests that need no database server
#   scripts/sanitize.sh --all      every test, the server kinds too
#   scripts/sanitize.sh --core     only the money, data-layer and ledger-rule tests
#                                  (builds only what they need)
#   scripts/sanitize.sh --ci       the core, then the bookings, the year operations,
#                                  the exports and the reports on the embedded engine,
#                                  each group built and run in turn (run by CI, so
#                                  that a run stopped by CI's clock has done the
#                                  most valuable groups)
#   scripts/sanitize.sh -- ARGS    further arguments for ctest (e.g. -R tst_money)
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-sanitize}"
JOBS="${JOBS:-$(nproc)}"
mode=noserver
while [ $# -gt 0 ]; do
    case "$1" in
        --all) mode=all ;;
        --core) mode=core ;;
        --ci) mode=ci ;;
        --) shift; break ;;
        *) echo "usage: $0 [--all|--core|--ci] [-- ctest arguments]" >&2; exit 2 ;;
    esac
    shift
done

# The tests that start a private Firebird or MariaDB server (or the program's
# own private MariaDB) end in the engine's name; tst_servers_embedded needs none.
SERVER_TESTS='_(firebird|mariadb|private)$'
# The core: money, the data layer and the ledger's rules and recomputation.
# They need neither the program nor its windows, so only the libraries below
# the ledger are built; the long ledger tests (deletes, upkeep, random
# sequences) run in the other modes.
CORE_TESTS=(tst_money tst_thai tst_connectfile tst_datautil tst_schema tst_config tst_ledger)
# What CI adds after the core, group by group in this order; the names are
# both the executables and their embedded-engine registrations, so no server
# is started. The bookings of the entry forms:
ENTRY_TESTS=(tst_receipt tst_payment tst_bookings tst_borrowing tst_staterevenue tst_parentdeposit
    tst_repayment tst_loancontract tst_bookingdates tst_bookingimport tst_entryrandom tst_concurrency)
# The year operations: opening balances, closing, backup and restore, history.
YEAR_TESTS=(tst_opening tst_closing tst_backup tst_history)
# The spreadsheets, read back.
EXPORT_TESTS=(tst_bookexports tst_guaranteeexport tst_relatedexport)
# The reports, composed and read back as page text.
REPORT_TESTS=(tst_cashbookwalk tst_reportframework tst_cashbook tst_register tst_dailyreport
    tst_openinglist tst_borrowregister tst_revenueregister tst_guaranteeregister
    tst_evidenceregister tst_balancereports tst_categoryreports tst_advanceregister tst_foundlist
    tst_densereports tst_reconstatement)

"$ROOT/scripts/setup-deps.sh"
SAN="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
launcher=()
if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g" \
    -DCMAKE_CXX_FLAGS="$SAN" \
    -DCMAKE_EXE_LINKER_FLAGS="$SAN" -DCMAKE_SHARED_LINKER_FLAGS="$SAN" \
    "${launcher[@]}" >/dev/null

# Leaks inside system libraries (the Firebird client and engine, fontconfig,
# plugin loading) are not ours to fix and are listed in lsan.supp; nothing
# of this project may be listed there.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

# Builds the given test programs (and what they need), then runs their
# embedded-engine registrations; says how long each half took.
build_and_run() {
    local label=$1 rc=0 start built
    shift
    start=$(date +%s)
    cmake --build "$BUILD_DIR" -j"$JOBS" --target "$@" || return $?
    built=$(date +%s)
    echo "sanitize: $label: build took $((built - start)) s"
    (cd "$BUILD_DIR" && ctest --output-on-failure -j"$JOBS" -R "^($(IFS='|'; echo "$*"))\$" "${extra[@]}") || rc=$?
    echo "sanitize: $label: tests took $(( $(date +%s) - built )) s"
    return $rc
}

extra=("$@")
case "$mode" in
    core)
        build_and_run core "${CORE_TESTS[@]}"
        exit
        ;;
    ci)
        # A failing group ends the run at once, so that CI's clock cannot
        # hide it behind a timeout.
        build_and_run core "${CORE_TESTS[@]}" || exit
        build_and_run bookings "${ENTRY_TESTS[@]}" || exit
        build_and_run year "${YEAR_TESTS[@]}" || exit
        build_and_run exports "${EXPORT_TESTS[@]}" || exit
        build_and_run reports "${REPORT_TESTS[@]}" || exit
        exit
        ;;
esac

start=$(date +%s)
cmake --build "$BUILD_DIR" -j"$JOBS"
built=$(date +%s)
echo "sanitize: build took $((built - start)) s"
ctest_args=(--output-on-failure -j"$JOBS")
[ "$mode" = noserver ] && ctest_args+=(-E "$SERVER_TESTS")
cd "$BUILD_DIR"
rc=0
ctest "${ctest_args[@]}" "$@" || rc=$?
echo "sanitize: tests took $(( $(date +%s) - built )) s"
exit $rc
