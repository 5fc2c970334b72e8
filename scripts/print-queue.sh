#!/usr/bin/env bash
# The print queue the printing tests send real jobs to: CUPS with a cups-pdf queue, whose PDFs
# land in the job owner's ~/PDF. "start" starts cupsd when none runs (noting that it did, so
# that "stop" ends only a cupsd it started) and adds the queue; "stop" removes the queue and
# ends that cupsd. Needs root (or sudo) for cupsd and lpadmin.
#
# usage: scripts/print-queue.sh start|stop STATE_DIR
set -euo pipefail
queue=KartovoTestPDF
action="${1:-}"
state="${2:-}"
if [ -z "$action" ] || [ -z "$state" ]; then
  echo "usage: $0 start|stop STATE_DIR" >&2
  exit 2
fi
SUDO=""
# lpstat -r says whether the scheduler runs; its exit status does not.
scheduler_runs() { lpstat -r 2>/dev/null | grep -q "scheduler is running"; }
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo -n"; fi
mkdir -p "$state"

case "$action" in
  start)
    for tool in cupsd lpadmin lpstat; do
      if ! command -v "$tool" >/dev/null 2>&1 && [ ! -x "/usr/sbin/$tool" ]; then
        echo "print-queue: $tool not found (apt-get install cups printer-driver-cups-pdf)" >&2
        exit 1
      fi
    done
    ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    [ -f "$ppd" ] || { echo "print-queue: $ppd not found (apt-get install printer-driver-cups-pdf)" >&2; exit 1; }
    if ! scheduler_runs; then
      $SUDO /usr/sbin/cupsd
      for _ in $(seq 1 50); do
        scheduler_runs && break
        sleep 0.1
      done
      scheduler_runs || { echo "print-queue: cupsd did not start" >&2; exit 1; }
      # The cupsd just started (a leftover of an ended one is no longer running).
      for pid in $(pgrep -x cupsd); do
        if [ "$(ps -o stat= -p "$pid" | cut -c1)" != "Z" ]; then echo "$pid" > "$state/cupsd.pid"; fi
      done
    fi
    $SUDO /usr/sbin/lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" -o PageSize=A4 2>/dev/null \
      || { echo "print-queue: lpadmin could not add $queue" >&2; exit 1; }
    $SUDO /usr/sbin/cupsenable "$queue" 2>/dev/null || true
    $SUDO /usr/sbin/cupsaccept "$queue" 2>/dev/null || true
    lpstat -p "$queue" >/dev/null
    echo "print-queue: $queue ready"
    ;;
  stop)
    $SUDO /usr/sbin/lpadmin -x "$queue" 2>/dev/null || true
    if [ -f "$state/cupsd.pid" ]; then
      pid="$(cat "$state/cupsd.pid")"
      rm -f "$state/cupsd.pid"
      [ -n "$pid" ] && $SUDO kill "$pid" 2>/dev/null || true
    fi
    ;;
  *)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
