#!/usr/bin/env bash
# Builds the deliverables, lays out the run-time tree under install/, starts
# the virtual drive on a pseudo-terminal as COM1 and runs torvan there. With a
# display (DISPLAY or WAYLAND_DISPLAY) torvan shows its windows until the user
# ends it ("ExitTorvel"); without one it runs headless, with the smoke module
# acting as the user, and prints what the main window shows. The drive
# program and the smoke module are test equipment from the build tree;
# neither is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
bash scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
cmake --install build/release --prefix install >/dev/null
# The virtual drives' firmware (type 4120, version 1.30 at address 1; type
# 5120, version 1.20 at address 2) comes with its parameter description
# files, as a real drive's firmware does; the program looks for them by class
# and version in its language folder.
cp sim/fixtures/run_drive.PIT install/LANGUAGE/044/4_001_30.PIT
cp sim/fixtures/run_drive_2.PIT install/LANGUAGE/044/5_001_20.PIT
# A drive of a 4012 table given in the servo drive's place (firmware 205)
# brings its own descriptions; without them it would be described by the
# nearest family-4 file, the run drive's.
cp sim/fixtures/ruvex_drive.PIT install/LANGUAGE/044/4_205_00.PIT
# The program keeps each drive type's parameter list in FIRMDATA/ once it has
# read it; the virtual drives' tables change with the sources, so the lists
# of an earlier run are not kept.
rm -f install/FIRMDATA/4120_001.30[DTX] install/FIRMDATA/5120_001.20[DTX] install/FIRMDATA/3012_205.50[DTX]
# Three drives share the line, so the program finds them by scanning the
# addresses: a search at the point-to-point address would have them answer
# at once.
sed -i 's/^DeviceScanner=SearchDevice\(\r\?\)$/DeviceScanner=ScanNet\1/' install/bin/Torvan.ini
# The virtual drives pace their line at the port's rate, as real drives do;
# at the default 9600 baud the first start reads the parameter descriptions
# for over a minute, so the run command uses the highest rate the program
# offers.
sed -i 's/^Baudrate=9600\(\r\?\)$/Baudrate=115200\1/' install/bin/Torvan.ini

bin=$root/build/release/bin
drive_out=$(mktemp)
# Beside the servo drive (address 1) and the family-5 drive (address 2), a
# family-3 drive at address 3: its windows are reached by making it the
# active device. A scan finds it sooner than it gives up on an empty address.
"$bin/torvan_virtual_drive" --at 3 "$root/sim/fixtures/marlo_drive.tbl" >"$drive_out" &
drive_pid=$!
stop_drive() {
  if kill -0 "$drive_pid" 2>/dev/null; then
    kill -TERM "$drive_pid"
    wait "$drive_pid" || true
  fi
  tail -n +2 "$drive_out"
  rm -f "$drive_out"
}
trap stop_drive EXIT

for _ in $(seq 50); do
  [ -s "$drive_out" ] && break
  sleep 0.1
done
slave=$(head -n 1 "$drive_out")
if [ -z "$slave" ]; then
  echo "The virtual drive did not start." >&2
  exit 1
fi
echo "Virtual drives at addresses 1, 2 and 3 on $slave (COM1)"

cd install/bin
status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  TORVAN_COMMAP="COM1=$slave" ./torvan "$@" || status=$?
else
  TORVAN_COMMAP="COM1=$slave" TORVAN_TESTTOOL="$bin/libtorvan_smoke.so" ./torvan "$@" || status=$?
fi
echo "torvan ended with $status"
exit "$status"
