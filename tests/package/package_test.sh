#!/usr/bin/env bash
# Builds the package from the build folder given as $1, unpacks it with dpkg -x into a fresh
# folder tree and checks what a user's machine would get.
set -euo pipefail
build=$1
fail() { echo "package test: $*" >&2; exit 1; }
for tool in cpack dpkg-deb desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh --with-tests installs it)"
done

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/pkg" >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=$(ls "$work"/pkg/kartovo_*.deb 2>/dev/null | head -n 1)
[ -n "$deb" ] || fail "no kartovo_*.deb was written"
echo "built $(basename "$deb")"

# The dependencies come from the linked libraries (dpkg-shlibdeps), not from a hand-kept list.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6printsupport6 libsqlite3-0 libjpeg62-turbo libfreexl1 libquazip1-qt6 libqpdf29 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

root="$work/root"
dpkg -x "$deb" "$root"
for f in usr/bin/kartovo usr/bin/tabulix usr/bin/kartovo-cli \
         usr/share/kartovo/Kartovo.html usr/share/kartovo/Kartovo_en.html \
         usr/share/kartovo/library/template/示例/员工证.tml \
         usr/share/kartovo/library/table/示例/员工证/员工名单.DBF \
         usr/share/kartovo/library/cfg/History.dat \
         usr/share/kartovo/library/default.jpg \
         usr/share/applications/org.kartovo.Kartovo.desktop \
         usr/share/applications/org.kartovo.Tabulix.desktop \
         usr/share/mime/packages/kartovo-template.xml \
         usr/share/metainfo/org.kartovo.Kartovo.metainfo.xml \
         usr/share/icons/hicolor/48x48/apps/org.kartovo.Kartovo.png \
         usr/share/icons/hicolor/256x256/apps/org.kartovo.Tabulix.png \
         usr/share/icons/hicolor/32x32/mimetypes/application-x-kartovo-template.png; do
  [ -e "$root/$f" ] || fail "the package lacks /$f"
done
for size in 16 22 24 32 48 64 128 256; do
  [ -s "$root/usr/share/icons/hicolor/${size}x${size}/apps/org.kartovo.Kartovo.png" ] || fail "no ${size}x${size} icon"
done
# Nothing of the build machine travels in the library: its paths are relative.
if grep -rqa -- "$build" "$root/usr/share/kartovo/library"; then
  fail "the sample library names the build folder"
fi

desktop-file-validate "$root"/usr/share/applications/*.desktop || fail "desktop-file-validate"
grep -q '^MimeType=application/x-kartovo-template;' "$root/usr/share/applications/org.kartovo.Kartovo.desktop" \
  || fail "the Kartovo entry does not open templates"
grep -q '^Exec=kartovo %f' "$root/usr/share/applications/org.kartovo.Kartovo.desktop" || fail "Exec does not pass the file"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.kartovo.Kartovo.metainfo.xml" || fail "appstreamcli validate"
if command -v xmllint >/dev/null; then
  xmllint --noout "$root/usr/share/mime/packages/kartovo-template.xml" || fail "the MIME type file is not well-formed"
fi

# The unpacked programs run from the unpacked tree, on the unpacked sample library, which is
# read-only as an installed one is.
cli="$root/usr/bin/kartovo-cli"
"$cli" --help >"$work/help.txt" || fail "kartovo-cli --help failed"
grep -q export "$work/help.txt" || fail "kartovo-cli --help does not list export"
library="$root/usr/share/kartovo/library"
chmod -R a-w "$library"
"$cli" export --template "$library/template/示例/员工证.tml" --table 员工名单 --out "$work/cards" \
  --pages 正面 --name-field 工号 2>"$work/export.err" || { cat "$work/export.err" >&2; fail "export failed"; }
if grep -q "警告" "$work/export.err"; then
  cat "$work/export.err" >&2
  fail "the export could not merge every photo"
fi
count=$(find "$work/cards" -name '*.jpg' | wc -l)
[ "$count" -eq 50 ] || fail "the export wrote $count pictures, not 50"
# The photo import's department folders are rebuilt below the export folder.
[ -s "$work/cards/研发部/100001.jpg" ] || fail "no 研发部/100001.jpg in the export"
[ -z "$(find "$library" -newer "$deb" -print -quit)" ] || fail "the export changed the installed library"
echo "package test passed: $count cards from the installed sample library"
