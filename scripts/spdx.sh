#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Puts the licence lines at the top of every source file that lacks them
# (REUSE convention); `--check` only lists the files without them, exit 1 if any.
set -euo pipefail
cd "$(dirname "$0")/.."
mode=${1:-}
# REUSE-IgnoreStart
copyright="SPDX-FileCopyrightText: 2026 The Kalotrax developers"
license="SPDX-License-Identifier: GPL-3.0-or-later"
# REUSE-IgnoreEnd
missing=0
while IFS= read -r f; do
  grep -q 'SPDX-License-Identifier' "$f" && continue
  if [ "$mode" = --check ]; then echo "$f"; missing=1; continue; fi
  end=""
  case "$f" in
    *.cpp|*.h|*.js) c="//" ;;
    *.css) c="/*" end=" */" ;;  # CSS knows no line comments
    *) c="#" ;;
  esac
  tmp=$(mktemp)
  if head -1 "$f" | grep -q '^#!'; then
    { head -1 "$f"; echo "$c $copyright$end"; echo "$c $license$end"; tail -n +2 "$f"; } > "$tmp"
  else
    { echo "$c $copyright$end"; echo "$c $license$end"; cat "$f"; } > "$tmp"
  fi
  chmod --reference="$f" "$tmp"; mv "$tmp" "$f"
done < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' '*.sh' '*.py' '*.js' '*.css' 'CMakeLists.txt' '*/CMakeLists.txt' Makefile .ci/run)
exit $missing
