#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the build and the tests need, when missing.
# Usage: install-deps.sh [build|test|gui|web|bench|fuzz|install|package]...
set -euo pipefail

declare -A sets=(
  [build]="cmake ninja-build g++ qt6-base-dev libqt6svg6 qt6-translations-l10n help2man locales librsvg2-bin libboost1.74-dev zlib1g-dev liblzma-dev libjs-katex fonts-katex pkg-config libgraphviz-dev"
  [test]="cmake ninja-build g++ qt6-base-dev libqt6svg6 qt6-translations-l10n help2man locales librsvg2-bin texlive-latex-base texlive-lang-german texlive-pictures poppler-utils bsdutils appstream desktop-file-utils xvfb xauth man-db reuse libboost1.74-dev libjs-katex fonts-katex chromium chromium-driver python3-selenium zlib1g-dev liblzma-dev gzip xz-utils systemd pkg-config libgraphviz-dev"
  [gui]="xvfb xdotool imagemagick"
  [web]="texlive-latex-base texlive-lang-german texlive-pictures"
  [bench]="time wrk libbenchmark-dev"
  [fuzz]="clang libclang-rt-14-dev llvm"
  [install]="appstream desktop-file-utils"
  [package]="dpkg-dev file lintian man-db"
)

wanted=()
for s in "${@:-build}"; do
  for p in ${sets[$s]}; do wanted+=("$p"); done
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installiere: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
