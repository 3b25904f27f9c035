#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# make bench: Release build in build-bench, then the workloads against dd.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BENCH_BUILD:-build-bench}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DKALOTRAX_BENCH=ON -DKALOTRAX_TESTS=OFF -DKALOTRAX_GUI=OFF -DKALOTRAX_SANITIZE=OFF >/dev/null
cmake --build "$BUILD" --target kalotrax-cli kalotrax-web kalotrax-bench kalotrax-bench-steps kalotrax-bench-gen \
  kalotrax-bench-practice kalotrax-bench-micro
status=0
"$BUILD/bench/kalotrax-bench" --cli "$BUILD/src/cli/kalotrax-cli" --steps "$BUILD/bench/kalotrax-bench-steps" \
  --dir "$BUILD/workloads" --reps "${BENCH_REPS:-15}" || status=$?
"$BUILD/bench/kalotrax-bench-practice"
/usr/bin/python3 bench/web_bench.py "$BUILD/src/web/kalotrax-web" "$BUILD/src/cli/kalotrax-cli"
exit $status
