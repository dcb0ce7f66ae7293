#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the calculator, its tests and the fuzzer with clang under
# AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, in
# build-sanitize, and runs the whole test suite there.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

# llvm brings llvm-symbolizer, which turns the reports' addresses into
# function names and lines; the sanitizer runtime is that of the clang in use.
require_packages "${TEST_PACKAGES[@]}" clang llvm
clang_major=$(clang -dumpversion | cut -d. -f1)
require_packages "libclang-rt-$clang_major-dev"
configure_and_build build-sanitize "" -DBUILD_TESTING=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DVESK_SANITIZE=ON -DVESK_FUZZ=ON -DVESK_WARNINGS_AS_ERRORS=ON
ctest --test-dir build-sanitize --output-on-failure --no-tests=error
