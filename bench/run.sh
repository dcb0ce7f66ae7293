#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the benchmarks and runs them: the Google Benchmark program, then the
# start-up comparison with a minimal Qt window. Arguments go to the start-up
# script (the number of starts of each program).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh

require_packages "${BUILD_PACKAGES[@]}" fonts-dejavu-core libbenchmark-dev xvfb python3-xlib time binutils nec2c
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DVESK_BENCHMARKS=ON
cmake --build build-bench --parallel "$(nproc)"

build-bench/bench/bench_calculator
build-bench/bench/bench_simulation
build-bench/bench/bench_simulationwindow
bench/startup.py build-bench "$@"
