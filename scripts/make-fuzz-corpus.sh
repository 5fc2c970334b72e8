#!/usr/bin/env bash
# Writes the seed corpus of the fuzz targets into a folder, one sub-folder per target.
# Usage: scripts/make-fuzz-corpus.sh <kartovo-fuzz-seeds executable> <corpus folder>
# Every seed is a file the system writes (kartovo-fuzz-seeds, built on the core library),
# except the workbooks, which come from independent writers: python3-xlwt and python3-openpyxl.
set -euo pipefail
seeds=$1
out=$2
rm -rf "$out"
mkdir -p "$out"
# The seed writer is built with the sanitizers; Qt's caches alive at exit are not leaks of ours.
ASAN_OPTIONS=detect_leaks=0 QT_QPA_PLATFORM=offscreen "$seeds" "$out"

# The Debian interpreter: it has the packaged writers, whatever python3 comes first in PATH.
PYTHON=/usr/bin/python3
[ -x "$PYTHON" ] || PYTHON=python3
"$PYTHON" - "$out" <<'PY'
import io, os, sys, zipfile, datetime
out = sys.argv[1]
rows = [["姓名", "编号", "入职", "照片"],
        ["张三", 1001, datetime.date(2021, 3, 1), "/photos/a/zhang.jpg"],
        ["李四", 1002.5, datetime.datetime(2022, 7, 9, 8, 30), ""],
        ["=\"x\"", -3, None, "../b.jpg"]]

os.makedirs(os.path.join(out, "xls"), exist_ok=True)
try:
    import xlwt
    wb = xlwt.Workbook(encoding="utf-8")
    ws = wb.add_sheet("名单")
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    for r, row in enumerate(rows):
        for c, v in enumerate(row):
            if v is None:
                continue
            if isinstance(v, (datetime.date, datetime.datetime)):
                ws.write(r, c, v, date)
            else:
                ws.write(r, c, v)
    wb.add_sheet("空")
    wb.save(os.path.join(out, "xls", "roster.xls"))
except ImportError:
    print("make-fuzz-corpus: python3-xlwt missing, no .xls seeds", file=sys.stderr)

os.makedirs(os.path.join(out, "xlsx"), exist_ok=True)
try:
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "名单"
    for row in rows:
        ws.append(row)
    ws["F9"] = "远处"
    wb.create_sheet("第二页")["B2"] = 3.25
    buf = io.BytesIO()
    wb.save(buf)
    data = buf.getvalue()
    with open(os.path.join(out, "xlsx", "roster.xlsx"), "wb") as f:
        f.write(data)
    # The same workbook as a list of parts, the form the target packs into a zip itself.
    with zipfile.ZipFile(io.BytesIO(data)) as z, open(os.path.join(out, "xlsx", "roster.parts"), "wb") as f:
        for name in z.namelist():
            f.write(b"==> " + name.encode() + b" <==\n" + z.read(name) + b"\n")
except ImportError:
    print("make-fuzz-corpus: python3-openpyxl missing, no .xlsx seeds", file=sys.stderr)
PY
echo "make-fuzz-corpus: $(find "$out" -type f | wc -l) seeds in $out"
