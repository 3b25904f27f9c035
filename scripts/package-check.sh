#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Kalotrax developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package, installs it as a user would, checks what it put
# on the system, runs lintian on it and removes it again. Needs root or sudo;
# run it after `make test`, whose command line it compares with the installed one.
set -euo pipefail
cd "$(dirname "$0")/.."

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
fail() { echo "package-check: $*" >&2; exit 1; }

if dpkg-query -W -f='${Status}' kalotrax 2>/dev/null | grep -q "install ok installed"; then
  fail "kalotrax ist schon installiert; diese Prüfung installiert und entfernt es selbst. Erst: dpkg -r kalotrax"
fi

make package
debs=(build-package/kalotrax_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "nicht genau ein Paket in build-package/: ${debs[*]}"
deb=${debs[0]}
version=$(dpkg-deb -f "$deb" Version)

echo "== lintian"
lintian --fail-on error,warning --display-info "$deb"

work=$(mktemp -d)
remove() { $sudo dpkg -r kalotrax >/dev/null 2>&1 || true; rm -rf "$work"; }
trap remove EXIT

echo "== apt-get install ./$deb"
# Minimal images keep dpkg from unpacking manual pages and documents; ours are
# what is checked here.
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends \
  -o DPkg::Options::=--path-include=/usr/share/man/man1/kalotrax* \
  -o DPkg::Options::=--path-include=/usr/share/doc/kalotrax/* \
  "./$deb"

echo "== the installed kalotrax-cli lays out the proof's picture with the installed module"
picture=$(printf '{x1}, {-x1}\n' | (cd "$work" && /usr/bin/kalotrax-cli --json --loesungsweg -o bild))
[[ $picture == *'"layout":{"width":'* ]] || fail "das installierte kalotrax-cli legt das Bild des Beweises nicht an"

echo "== the installed kalotrax-cli writes the build tree's document"
[ -x build/src/cli/kalotrax-cli ] || make build
printf '%s\n' '{x1, -x2, x3}, {-x4, x2}, {-x2, -x1}' '{x1}, {-x1}' '{1, 2}, {-1, 2}, {-2, 3}, {-3}' > "$work/mengen.txt"
(cd "$work" && mkdir installed built &&
  /usr/bin/kalotrax-cli -o installed/bericht mengen.txt > installed/verdicts &&
  "$OLDPWD/build/src/cli/kalotrax-cli" -o built/bericht mengen.txt > built/verdicts)
cmp "$work/installed/BERICHT.TEX" "$work/built/BERICHT.TEX"
cmp "$work/installed/verdicts" "$work/built/verdicts"
grep -q 'unerfüllbar' "$work/installed/verdicts" || fail "kein Ergebnis von kalotrax-cli"

echo "== manual pages"
for program in kalotrax kalotrax-cli kalotrax-web; do
  page=$(man -w "$program") || fail "man -w $program findet keine Seite"
  [ "$page" = "/usr/share/man/man1/$program.1.gz" ] || fail "man -w $program: $page"
  man --warnings -E UTF-8 -l -Tutf8 -Z "$page" > /dev/null
done

echo "== desktop file, icons and AppStream metadata as installed"
desktop-file-validate /usr/share/applications/io.github.kalotrax.Kalotrax.desktop
appstreamcli validate --no-net /usr/share/metainfo/io.github.kalotrax.Kalotrax.metainfo.xml
for icon in scalable/apps/kalotrax.svg 16x16/apps/kalotrax.png 48x48/apps/kalotrax.png 256x256/apps/kalotrax.png; do
  [ -s "/usr/share/icons/hicolor/$icon" ] || fail "Symbol fehlt: $icon"
done

echo "== the web server's unit, installed and not enabled"
unit=/usr/lib/systemd/system/kalotrax-web.service
[ -s "$unit" ] || fail "fehlt: $unit"
grep -Eq '^ExecStart=/usr/bin/kalotrax-web( |$)' "$unit" || fail "$unit startet nicht /usr/bin/kalotrax-web"
if command -v systemd-analyze > /dev/null; then systemd-analyze verify "$unit"; fi
[ ! -e /etc/systemd/system/multi-user.target.wants/kalotrax-web.service ] || fail "kalotrax-web.service ist aktiviert"

echo "== kalotrax --help and --version without a display"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/kalotrax --help)
grep -q '^Aufruf: /usr/bin/kalotrax \[Optionen\]' <<< "$help" || fail "kalotrax --help: $help"
shown=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/kalotrax --version)
[ "$shown" = "kalotrax $version" ] || fail "kalotrax --version: $shown"

echo "== dpkg -r kalotrax"
$sudo dpkg -r kalotrax
for left in /usr/bin/kalotrax /usr/bin/kalotrax-cli /usr/bin/kalotrax-web /usr/share/man/man1/kalotrax.1.gz \
            /usr/lib/systemd/system/kalotrax-web.service /usr/share/doc/kalotrax; do
  [ ! -e "$left" ] || fail "nach dpkg -r noch da: $left"
done
trap 'rm -rf "$work"' EXIT
echo "package-check: $deb in Ordnung"
