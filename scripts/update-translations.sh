#!/usr/bin/env bash
# Refreshes i18n/kartovo_*.ts from the sources: new texts are added as unfinished, texts no
# longer in the sources are dropped, translations already made are kept. Fill the new ones in
# Qt Linguist (linguist i18n/kartovo_en.ts) or in a text editor, then build: the .qm files
# are made at build time.
#
# usage: scripts/update-translations.sh [--check] [--lupdate PATH] [--lrelease PATH]
#   --check  change nothing; fail when a text of the sources has no finished translation, a
#            translation's %1 %2 ... differ from its source's, or a tr() call has no context
#            (the test i18n_complete runs this)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
check=0
lupdate=""
lrelease=""
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=1 ;;
    --lupdate) lupdate="$2"; shift ;;
    --lrelease) lrelease="$2"; shift ;;
    *) echo "usage: $0 [--check] [--lupdate PATH] [--lrelease PATH]" >&2; exit 2 ;;
  esac
  shift
done
find_tool() {
  for c in "/usr/lib/qt6/bin/$1" "$1-qt6" "${1}6"; do
    if command -v "$c" >/dev/null 2>&1; then echo "$c"; return; fi
  done
  echo "update-translations: $1 for Qt 6 not found (apt-get install qt6-l10n-tools)" >&2
  exit 1
}
[ -n "$lupdate" ] || lupdate="$(find_tool lupdate)"
[ -n "$lrelease" ] || lrelease="$(find_tool lrelease)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
python3 "$root/scripts/translation-sources.py" copy "$root/src" "$scratch/src"
mkdir -p "$scratch/i18n"

status=0
for ts in "$root"/i18n/kartovo_*.ts; do
  name="$(basename "$ts")"
  lang="${name#kartovo_}"; lang="${lang%.ts}"
  cp "$ts" "$scratch/i18n/$name"
  log="$scratch/lupdate-$lang.log"
  (cd "$scratch" && "$lupdate" -no-obsolete -locations relative -source-language zh_CN \
      -target-language "$lang" src -ts "i18n/$name") >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
  # A text lupdate could not give a context would be missing from the translation.
  if grep -E "cannot be called without context|lacks Q_OBJECT|Qualifying with unknown" "$log" >&2; then
    echo "update-translations: the calls above have no translation context; give them one" >&2
    status=1
  fi
  grep -E "Found" "$log" || true
  if [ $check -eq 1 ]; then
    python3 "$root/scripts/translation-sources.py" check "$scratch/i18n/$name" || status=1
    "$lrelease" "$scratch/i18n/$name" -qm "$scratch/$lang.qm" | tee "$scratch/lrelease.log"
    if ! grep -q " 0 unfinished" "$scratch/lrelease.log" || grep -q "untranslated" "$scratch/lrelease.log"; then
      echo "update-translations: lrelease reports unfinished entries in i18n/$name" >&2
      status=1
    fi
  else
    cp "$scratch/i18n/$name" "$ts"
    echo "updated i18n/$name"
    python3 "$root/scripts/translation-sources.py" check "$ts" || true
  fi
done
exit $status
