#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# fuzz/run.sh BIN [SECONDS [LIBFUZZER-OPTIONS...]]: runs the fuzz target for
# SECONDS (default 60) from the seed corpus, in fuzz/corpus-work, which keeps
# what runs found.
set -euo pipefail
bin=$(realpath "$1")
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
work=$here/corpus-work

mkdir -p "$work/corpus" "$work/artifacts"
cp -n "$here"/corpus/* "$work/corpus/"

# The documents go to memory: every input writes one.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
out=$(mktemp -d "$base/kalotrax-fuzz.XXXXXX")
trap 'rm -rf "$out"' EXIT
export KALOTRAX_FUZZ_OUT=$out

symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=$symbolizer
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

status=0
"$bin" "$work/corpus" -dict="$here/kalotrax.dict" -max_len=4096 -timeout=10 -rss_limit_mb=4096 \
  -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/artifacts/" "$@" || status=$?
if [ "$status" -ne 0 ]; then
  echo "Der Fuzzer hat einen Fehler gefunden (Status $status). Eingaben in $work/artifacts/:" >&2
  ls -l "$work/artifacts/" >&2
  echo "Jede Eingabe als Regressionsfall nach tests/reliability/data/fuzz/ kopieren." >&2
fi
exit "$status"
