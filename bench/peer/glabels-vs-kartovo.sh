#!/usr/bin/env bash
# Side-by-side benchmark: the same 1 000-card job printed to PDF by `kartovo-cli print --pdf` (the
# picture path, and the vector path with --vector) and by glabels-3-batch (Debian package `glabels`),
# in alternating rounds, plus kartovo-cli on 10 000 cards (printed, and looked at by `check`).
#
# The card is 85.6 x 54 mm at 300 dpi, ten to an A4 sheet (2 columns x 5 rows): a frame, two text
# fields merged from the data (name, department), a Code 128 merged from the employee number and a
# photo merged from a per-record JPEG file. Both programs get the same design, the same positions,
# the same CSV and the same photo files; everything is written into a scratch folder that is removed
# at the end.
#
# Usage: bench/peer/glabels-vs-kartovo.sh [--build DIR] [--runs N] [--skip-10000]
#                                          [--photo-size WxH | --sample-photos] [--keep]
#   --build DIR       build folder with bin/kartovo-cli and bench/bench_peer_photos (default: build)
#   --runs N          alternating rounds of the 1 000-card job; medians are reported (default: 3)
#   --skip-10000      leave out the 10 000-card kartovo-cli run
#   --photo-size WxH  size of the 1 000 generated camera-like photos (default: 720x960)
#   --sample-photos   use the 50 sample drawings (300 x 400) of bin/samples/photos instead
#   --keep            keep the scratch folder (its path is printed) for a look at the PDFs
# Build first: cmake --build DIR --target kartovo-cli bench_peer_photos
set -euo pipefail

build=build
runs=3
skip10k=0
keep=0
photoSize=720x960
samplePhotos=0
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; shift 2 ;;
    --build=*) build="${1#*=}"; shift ;;
    --runs) runs="$2"; shift 2 ;;
    --runs=*) runs="${1#*=}"; shift ;;
    --skip-10000) skip10k=1; shift ;;
    --photo-size) photoSize="$2"; shift 2 ;;
    --photo-size=*) photoSize="${1#*=}"; shift ;;
    --sample-photos) samplePhotos=1; shift ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,22p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done
case "$runs" in ''|*[!0-9]*|0) echo "--runs needs a positive integer" >&2; exit 2 ;; esac
[[ "$photoSize" =~ ^([0-9]+)x([0-9]+)$ ]] || { echo "--photo-size needs WIDTHxHEIGHT" >&2; exit 2; }
photoW=${BASH_REMATCH[1]}
photoH=${BASH_REMATCH[2]}

buildDir="$(cd "$build" && pwd)"
cli="$buildDir/bin/kartovo-cli"
photoTool="$buildDir/bench/bench_peer_photos"
[ -x "$cli" ] || { echo "no kartovo-cli at $cli (build the kartovo-cli target first)" >&2; exit 1; }
[ "$samplePhotos" = 1 ] || [ -x "$photoTool" ] || {
  echo "no bench_peer_photos at $photoTool (build the bench_peer_photos target first)" >&2; exit 1; }

# The peer and the PDF tools, installed when missing.
missing=()
command -v glabels-3-batch >/dev/null || missing+=(glabels)
command -v pdfinfo >/dev/null && command -v pdfimages >/dev/null || missing+=(poppler-utils)
if [ -z "${DISPLAY:-}" ] && ! command -v xvfb-run >/dev/null; then missing+=(xvfb xauth); fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
# glabels-3-batch is a GTK program and needs a display even for PDF export. Without one, the
# whole script runs again inside a single xvfb-run, so that no timed run pays for starting X.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a "$0" --build "$buildDir" --runs "$runs" --photo-size "$photoSize" \
    $([ "$skip10k" = 1 ] && echo --skip-10000) $([ "$samplePhotos" = 1 ] && echo --sample-photos) \
    $([ "$keep" = 1 ] && echo --keep)
fi
peer=(glabels-3-batch)

work="$(mktemp -d)"
cleanup() { if [ "$keep" = 1 ]; then echo "scratch folder kept: $work"; else rm -rf "$work"; fi; }
trap cleanup EXIT
cd "$work"

# ---------------------------------------------------------------- data: photos and CSV
# 1 000 distinct photo files p00001.jpg ...; the 10 000-record table reuses them in turn.
# By default camera-like portraits with grain (a real ID photo, not a flat drawing, is what
# decides how big the peer's PDF gets: it embeds every photo's own pixels); --sample-photos
# copies the sample drawings under new names instead.
if [ "$samplePhotos" = 1 ]; then
  mkdir photos
  mapfile -t sources < <(find "$buildDir/bin/samples/photos" -type f -iname '*.jpg' | sort)
  [ ${#sources[@]} -gt 0 ] || { echo "no sample photos in $buildDir/bin/samples/photos" >&2; exit 1; }
  for ((i = 1; i <= 1000; i++)); do
    cp "${sources[$(( (i - 1) % ${#sources[@]} ))]}" "photos/p$(printf %05d "$i").jpg"
  done
  echo "photos: 1000 copies of the ${#sources[@]} sample drawings, $(du -sm photos | cut -f1) MB"
else
  "$photoTool" photos 1000 "$photoW" "$photoH" 2>/dev/null
  echo "photos: 1000 generated ${photoW} x ${photoH} JPEGs, $(du -sm photos | cut -f1) MB"
fi

writeCsv() { # writeCsv COUNT FILE
  awk -v n="$1" -v dir="$work/photos" 'BEGIN {
    split("王 李 张 刘 陈 杨 赵 黄 周 吴", sur, " ")
    split("小明 晓红 建国 丽华 志强 海燕 文博 雪梅 子涵 宇航", giv, " ")
    split("研发部 市场部 行政部 财务部 生产部", dep, " ")
    print "name,department,id,photo"
    for (i = 1; i <= n; i++)
      printf "%s%s,%s,%d,%s/p%05d.jpg\n", sur[(i - 1) % 10 + 1], giv[int((i - 1) / 10) % 10 + 1],
             dep[(i - 1) % 5 + 1], 100000 + i, dir, (i - 1) % 1000 + 1
  }' > "$2"
}
writeCsv 1000 cards1000.csv
[ "$skip10k" = 1 ] || writeCsv 10000 cards10000.csv

# ---------------------------------------------------------------- Kartovo: template and tables
# Card positions in 300-dpi pixels; the gLabels design below uses the same ones in mm.
mkdir -p kartovo/template/bench
cat > card.json <<'JSON'
{
 "format": "kartovo-template-json",
 "version": 1,
 "sName": "card",
 "sMemo": "benchmark card",
 "fWidth": 85.6,
 "fHeight": 54,
 "iResolution": 300,
 "fields": [
  {"sName": "姓名", "iControlType": 0, "iSize": 20},
  {"sName": "部门", "iControlType": 0, "iSize": 20},
  {"sName": "工号", "iControlType": 2, "iSize": 10},
  {"sName": "照片", "iControlType": 1, "iSize": 255}
 ],
 "pages": [
  {
   "sName": "正面",
   "iWidth": 1011, "iHeight": 638,
   "iColCount": 2, "iRowCount": 5,
   "fReportWidth": 85.6, "fReportHeight": 54,
   "fMarginLeft": 15, "fMarginTop": 6, "fMarginRight": null, "fMarginBottom": null,
   "fColumnGap": 8, "fRowGap": 3,
   "content": {
    "format": "kartovo-page", "version": 1,
    "Caption": "正面", "Color": 16777215, "Tag": 300,
    "Left": 0, "Top": 0, "Width": 1011, "Height": 638,
    "objects": [
     {
      "class": "TRotateImage", "Name": "Photo", "Hint": "照片",
      "Left": 50, "Top": 185, "Width": 270, "Height": 360,
      "Angle": 0, "AutoSize": false, "Center": false, "Color": 4278190085,
      "Stretch": true, "Transparent": false, "UniqueSize": false, "Tag": 0, "Visible": true
     },
     {
      "class": "TAALabel", "Name": "Name", "Hint": "姓名", "Caption": "姓名",
      "Left": 370, "Top": 190, "Width": 46, "Height": 12, "AutoSize": true,
      "Effect.BackColor": 0, "Effect.FontEffect.Alpha": 100, "Effect.FontEffect.Angle": 0,
      "Effect.FontEffect.HorzMirror": false, "Effect.FontEffect.VertMirror": false,
      "Effect.Transparent": true,
      "Font": {"Name": "宋体", "Size": 14, "Bold": false, "Italic": false, "Underline": false,
               "StrikeOut": false, "Charset": 1, "Color": 2105376},
      "Tag": 0, "Visible": true
     },
     {
      "class": "TAALabel", "Name": "Department", "Hint": "部门", "Caption": "部门",
      "Left": 370, "Top": 285, "Width": 46, "Height": 12, "AutoSize": true,
      "Effect.BackColor": 0, "Effect.FontEffect.Alpha": 100, "Effect.FontEffect.Angle": 0,
      "Effect.FontEffect.HorzMirror": false, "Effect.FontEffect.VertMirror": false,
      "Effect.Transparent": true,
      "Font": {"Name": "宋体", "Size": 14, "Bold": false, "Italic": false, "Underline": false,
               "StrikeOut": false, "Charset": 1, "Color": 2105376},
      "Tag": 0, "Visible": true
     },
     {
      "class": "TBarCode", "Name": "Number", "Hint": "工号", "BarCode": "100001",
      "Left": 370, "Top": 405, "Width": 600, "Height": 180,
      "BarType": 6, "Alignment": 2, "AutoWidth": false, "BarHeight": 0, "BevelOuter": 0,
      "CheckSum": 0, "Color": 16777215, "ColorBar": 0, "ColorSpc": 16777215,
      "Font": {"Name": "宋体", "Size": 9, "Bold": false, "Italic": false, "Underline": false,
               "StrikeOut": false, "Charset": 1, "Color": 0},
      "Modul": 3, "Orientation": 0, "Ratio": 2, "TextColor": 16777215, "TextPosition": 5,
      "TextShow": 1, "Tag": 0, "Visible": true
     },
     {
      "class": "TShape", "Name": "Frame", "Hint": "", "Shape": 0,
      "Left": 0, "Top": 0, "Width": 1011, "Height": 638,
      "Brush.Color": 16777215, "Brush.Style": 1, "Pen.Color": 7949855, "Pen.Width": 4,
      "Tag": 0, "Visible": true
     }
    ]
   }
  }
 ]
}
JSON
tml=kartovo/template/bench/card.tml
"$cli" template import card.json "$tml"
binds=(--bind name=姓名 --bind department=部门 --bind id=工号 --bind photo=照片)
"$cli" import --template "$tml" --table t1000 --workbook cards1000.csv "${binds[@]}" 2>/dev/null
[ "$skip10k" = 1 ] || "$cli" import --template "$tml" --table t10000 --workbook cards10000.csv "${binds[@]}" 2>/dev/null

# ---------------------------------------------------------------- gLabels: design and merge
# gLabels 3 document: an A4 template of 2 x 5 cards of 85.6 x 54 mm with the sheet margins and
# gaps of the Kartovo layout (pitch = card + gap), the same four objects at the same positions
# (pixels x 25.4 / 300), a CSV merge with the first line as keys. Every object needs its affine
# matrix: gLabels reads a missing one as all zeros. Code 128 comes from the GNU barcode backend
# (gLabels' built-in one has none).
id='a0="1" a1="0" a2="0" a3="1" a4="0" a5="0"'
cat > card.glabels <<XML
<?xml version="1.0"?>
<Glabels-document xmlns="http://glabels.org/xmlns/3.0/">
  <Template brand="Bench" part="ID-2x5" size="A4" description="ID card 85.6 x 54 mm, 2 x 5 per A4">
    <Meta category="card"/>
    <Label-rectangle id="0" width="85.6mm" height="54mm" round="0mm" x_waste="0mm" y_waste="0mm">
      <Markup-margin size="0mm"/>
      <Layout nx="2" ny="5" x0="15mm" y0="6mm" dx="93.6mm" dy="57mm"/>
    </Label-rectangle>
  </Template>
  <Objects id="0" rotate="False">
    <Object-image x="4.2333mm" y="15.6633mm" w="22.86mm" h="30.48mm" field="photo" $id/>
    <Object-text x="31.3267mm" y="16.0867mm" w="50.8mm" h="7mm" justify="Left" valign="Top" auto_shrink="False" $id><Span font_family="Noto Serif CJK SC" font_size="14" font_weight="Regular" font_italic="False" color="0x202020ff" line_spacing="1"><Field name="name"/></Span></Object-text>
    <Object-text x="31.3267mm" y="24.13mm" w="50.8mm" h="7mm" justify="Left" valign="Top" auto_shrink="False" $id><Span font_family="Noto Serif CJK SC" font_size="14" font_weight="Regular" font_italic="False" color="0x202020ff" line_spacing="1"><Field name="department"/></Span></Object-text>
    <Object-barcode x="31.3267mm" y="34.29mm" w="50.8mm" h="15.24mm" backend="gnu-barcode" style="Code128" text="True" checksum="True" color="0x000000ff" field="id" $id/>
    <Object-box x="0mm" y="0mm" w="85.6mm" h="54mm" line_width="0.3387mm" line_color="0x1f4e79ff" fill_color="0x00000000" $id/>
  </Objects>
  <Merge type="Text/Comma/Line1Keys" src="$work/cards1000.csv"/>
</Glabels-document>
XML

# ---------------------------------------------------------------- runs
# Each run reports "wall cpu": elapsed seconds and the CPU seconds (user + system) it used. The
# CPU figure shows what other load on the machine did to the elapsed one.
runTimed() { # runTimed LOG COMMAND... -> "wall cpu" on stdout
  local TIMEFORMAT='%R %U %S' out
  out=$( { time "${@:2}" >"$1" 2>&1; } 2>&1 ) || { cat "$1" >&2; return 1; }
  awk '{ printf "%s %s\n", $1, $2 + $3 }' <<<"$out"
}
runKartovo() { # runKartovo TABLE PDF
  rm -f "$2"
  runTimed kartovo.log "$cli" print --template "$tml" --table "$1" --pdf "$2"
}
runKartovoVector() { # runKartovoVector TABLE PDF
  rm -f "$2"
  runTimed kartovo-vector.log "$cli" print --template "$tml" --table "$1" --pdf "$2" --vector
}
runCheck() { # runCheck TABLE: the pre-print check over every record; exit code 3 (problems
  # found: the 10 000-card table gives each photo to ten records) counts as a finished run
  runTimed kartovo-check.log bash -c '"$@"; rc=$?; [ "$rc" = 0 ] || [ "$rc" = 3 ]' check "$cli" check --template "$tml" --table "$1"
}
runPeer() { # runPeer PDF
  rm -f "$1"
  runTimed peer.log "${peer[@]}" -o "$1" -i "$work/cards1000.csv" card.glabels
}
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
fmt() { printf '%.2f' "$1"; }
mb() { awk -v s="$(stat -c %s "$1")" 'BEGIN { print s / 1e6 }'; }

echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
kTimes=(); kCpu=(); pTimes=(); pCpu=(); vTimes=(); vCpu=()
for ((r = 1; r <= runs; r++)); do
  # Alternate which program goes first, so that neither always meets a warm or a cold cache.
  if (( r % 2 )); then
    read -r kw kc < <(runKartovo t1000 kartovo.pdf); read -r pw pc < <(runPeer peer.pdf)
  else
    read -r pw pc < <(runPeer peer.pdf); read -r kw kc < <(runKartovo t1000 kartovo.pdf)
  fi
  read -r vw vc < <(runKartovoVector t1000 kartovo-vector.pdf)
  [ -n "${kw:-}" ] && [ -n "${pw:-}" ] && [ -n "${vw:-}" ] || { echo "a run failed" >&2; exit 1; }
  kTimes+=("$kw"); kCpu+=("$kc"); pTimes+=("$pw"); pCpu+=("$pc"); vTimes+=("$vw"); vCpu+=("$vc")
  echo "round $r: kartovo-cli $(fmt "$kw") s (CPU $(fmt "$kc") s), --vector $(fmt "$vw") s (CPU $(fmt "$vc") s), glabels-3-batch $(fmt "$pw") s (CPU $(fmt "$pc") s)"
done

# ---------------------------------------------------------------- checks of both PDFs
pages() { pdfinfo "$1" | awk '/^Pages:/ { print $2 }'; }
imageList() { pdfimages -list "$1" | awk 'NR > 2'; }
kPages=$(pages kartovo.pdf)
pPages=$(pages peer.pdf)
kImages=$(imageList kartovo.pdf | wc -l)
pImages=$(imageList peer.pdf | wc -l)
# Kartovo paints each card as one picture: every one must have the card's full pixel size.
kFull=$(imageList kartovo.pdf | awk '$4 == 1011 && $5 == 638' | wc -l)
kSizes=$(imageList kartovo.pdf | awk '{ print $4 "x" $5 " " $9 }' | sort | uniq -c | sort -rn | head -3 | awk '{ $1 = $1 "x"; print }' | paste -sd ';' -)
pSizes=$(imageList peer.pdf | awk '{ print $4 "x" $5 " " $9 }' | sort | uniq -c | sort -rn | head -3 | awk '{ $1 = $1 "x"; print }' | paste -sd ';' -)
echo "kartovo-cli PDF: $kPages pages, $kImages images ($kSizes), $kFull at 1011 x 638"
echo "glabels-3-batch PDF: $pPages pages, $pImages images ($pSizes)"
[ "$kPages" = 100 ] && [ "$pPages" = 100 ] || { echo "expected 100 pages from both programs" >&2; exit 1; }
[ "$kFull" -ge 1000 ] || echo "WARNING: fewer than 1000 full-resolution card pictures in kartovo-cli's PDF" >&2
[ "$pImages" -ge 1000 ] || echo "WARNING: fewer than 1000 photos in glabels-3-batch's PDF" >&2

# ---------------------------------------------------------------- figures
kMed=$(median "${kTimes[@]}")
pMed=$(median "${pTimes[@]}")
kMB=$(mb kartovo.pdf)
pMB=$(mb peer.pdf)
timeRatio=$(awk -v a="$kMed" -v b="$pMed" 'BEGIN { printf "%.3f", a / b }')
sizeRatio=$(awk -v a="$kMB" -v b="$pMB" 'BEGIN { printf "%.3f", a / b }')
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "met" : "MISSED" }'; }
kCpuMed=$(median "${kCpu[@]}")
pCpuMed=$(median "${pCpu[@]}")
echo "kartovo-cli 1000 cards: median $(fmt "$kMed") s (CPU $(fmt "$kCpuMed") s), PDF $(fmt "$kMB") MB"
echo "glabels-3-batch 1000 cards: median $(fmt "$pMed") s (CPU $(fmt "$pCpuMed") s), PDF $(fmt "$pMB") MB"
echo "time ratio kartovo/peer = $timeRatio (target <= 0.167: $(verdict "$timeRatio" 0.1667))"
echo "size ratio kartovo/peer = $sizeRatio (target <= 0.2: $(verdict "$sizeRatio" 0.2))"

# The vector path: text as text, photos once each as their own bytes.
vMed=$(median "${vTimes[@]}")
vCpuMed=$(median "${vCpu[@]}")
vMB=$(mb kartovo-vector.pdf)
vPages=$(pages kartovo-vector.pdf)
vImages=$(imageList kartovo-vector.pdf | awk '$3 == "image"' | wc -l)
[ "$vPages" = 100 ] || { echo "expected 100 pages from the vector run" >&2; exit 1; }
vTimeRatio=$(awk -v a="$vMed" -v b="$pMed" 'BEGIN { printf "%.3f", a / b }')
vSizeRatio=$(awk -v a="$vMB" -v b="$pMB" 'BEGIN { printf "%.3f", a / b }')
echo "kartovo-cli --vector 1000 cards: median $(fmt "$vMed") s (CPU $(fmt "$vCpuMed") s), PDF $(fmt "$vMB") MB, $vImages images"
echo "vector time ratio kartovo/peer = $vTimeRatio (target <= 0.5: $(verdict "$vTimeRatio" 0.5))"
echo "vector size ratio kartovo/peer = $vSizeRatio (target <= 0.25: $(verdict "$vSizeRatio" 0.25))"

if [ "$skip10k" != 1 ]; then
  read -r t10k c10k < <(runKartovo t10000 kartovo10000.pdf)
  [ -n "${t10k:-}" ] || { echo "the 10000-card run failed" >&2; exit 1; }
  k10kPages=$(pages kartovo10000.pdf)
  factor=$(awk -v a="$t10k" -v b="$kMed" 'BEGIN { printf "%.2f", a / b }')
  cpuFactor=$(awk -v a="$c10k" -v b="$kCpuMed" 'BEGIN { printf "%.2f", a / b }')
  echo "kartovo-cli 10000 cards: $(fmt "$t10k") s = $factor x the 1000-card time (target <= 11: $(verdict "$factor" 11)); CPU $(fmt "$c10k") s = $cpuFactor x; PDF $(fmt "$(mb kartovo10000.pdf)") MB, $k10kPages pages"
  [ "$k10kPages" = 1000 ] || { echo "expected 1000 pages for 10000 cards" >&2; exit 1; }
  read -r tc cc < <(runCheck t10000)
  [ -n "${tc:-}" ] || { echo "the check of 10000 records failed" >&2; exit 1; }
  checkRatio=$(awk -v a="$tc" -v b="$t10k" 'BEGIN { printf "%.3f", a / b }')
  echo "kartovo-cli check 10000 records: $(fmt "$tc") s (CPU $(fmt "$cc") s) = $checkRatio of printing them (target <= 0.1: $(verdict "$checkRatio" 0.1))"
fi
echo "load average after the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
