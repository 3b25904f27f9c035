#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2027 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every function of src/ (and of its headers) at most 60 lines, counted by
# clang-tidy's readability-function-size on the build's compile commands:
# scripts/function-lengths.sh [BUILD_DIR]. Exit 1 names each one over.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build}
[ -f "$BUILD/compile_commands.json" ] || { echo "no $BUILD/compile_commands.json: build first (make build)" >&2; exit 2; }
mapfile -t sources < <(git ls-files 'src/*.cpp')
found=$(run-clang-tidy -quiet -p "$BUILD" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-4}" -header-filter="$PWD/src/.*" \
  -extra-arg=-Wno-unknown-warning-option -checks='-*,readability-function-size' \
  -config='{CheckOptions: [{key: readability-function-size.LineThreshold, value: 60}]}' "${sources[@]}" 2>/dev/null |
  sed 's/\x1b\[[0-9;]*m//g' | grep -E 'note: [0-9]+ lines including' | sort -u || true)
if [ -n "$found" ]; then
  echo "$found"
  exit 1
fi
echo "no function of src/ over 60 lines"
