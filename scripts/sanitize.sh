#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and
# UndefinedBehaviorSanitizer in a build folder of their own (build-sanitize,
# or $BUILD_DIR) and runs the tests there. Any report of either sanitizer
# fails the test that caused it.
#
#   scripts/sanitize.sh            tests that need no database server
#   scripts/sanitize.sh --all      every test, the server kinds too
#   scripts/sanitize.sh --core     only the money, data-layer and ledger-rule tests
#                                  (builds only what they need; run by CI)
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
        --) shift; break ;;
        *) echo "usage: $0 [--all|--core] [-- ctest arguments]" >&2; exit 2 ;;
    esac
    shift
done

# The tests that start a private Firebird or MariaDB server end in the
# engine's name; tst_servers_embedded needs none.
SERVER_TESTS='_(firebird|mariadb)$'
# The core: money, the data layer and the ledger's rules and recomputation.
# They need neither the program nor its windows, so only the libraries below
# the ledger are built; the long ledger tests (deletes, upkeep, random
# sequences) run in the other modes.
CORE_TESTS=(tst_money tst_thai tst_connectfile tst_datautil tst_schema tst_config tst_ledger)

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

start=$(date +%s)
ctest_args=(--output-on-failure -j"$JOBS")
case "$mode" in
    core)
        cmake --build "$BUILD_DIR" -j"$JOBS" --target "${CORE_TESTS[@]}"
        ctest_args+=(-R "^($(IFS='|'; echo "${CORE_TESTS[*]}"))\$")
        ;;
    noserver)
        cmake --build "$BUILD_DIR" -j"$JOBS"
        ctest_args+=(-E "$SERVER_TESTS")
        ;;
    all)
        cmake --build "$BUILD_DIR" -j"$JOBS"
        ;;
esac
built=$(date +%s)
echo "sanitize: build took $((built - start)) s"

# Leaks inside system libraries (the Firebird client and engine, fontconfig,
# plugin loading) are not ours to fix and are listed in lsan.supp; nothing
# of this project may be listed there.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$BUILD_DIR"
rc=0
ctest "${ctest_args[@]}" "$@" || rc=$?
echo "sanitize: tests took $(( $(date +%s) - built )) s"
exit $rc
