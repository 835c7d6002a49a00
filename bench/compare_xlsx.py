#!/usr/bin/python3
"""Side-by-side XLSX write and read of 1,000,000 cells (100,000 rows x 10
columns, half numbers, half strings from a pool of 1,000): this library,
libxlsxwriter in constant-memory mode, and openpyxl (normal, write-only,
read-only). Each run is its own process; the table shows the time the
program measured for its work (best of three where a run is short), its
peak resident memory and the file size.

usage: bench/compare_xlsx.py [BUILD_DIR]   (default: build)
"""
import os
import subprocess
import sys
import tempfile

ROWS, COLS = 100000, 10


def openpyxl_write(mode, path):
    import time
    import openpyxl
    pool = ["pool text %d" % i for i in range(1000)]
    t0 = time.monotonic()
    wb = openpyxl.Workbook(write_only=(mode == "write-only"))
    ws = wb.create_sheet() if mode == "write-only" else wb.active
    for r in range(ROWS):
        ws.append([r * 10.0 + c + 0.25 if c % 2 == 0 else pool[(r * COLS + c) % 1000] for c in range(COLS)])
    wb.save(path)
    print("seconds=%.4f" % (time.monotonic() - t0))


def openpyxl_read(mode, path):
    import time
    import openpyxl
    t0 = time.monotonic()
    wb = openpyxl.load_workbook(path, read_only=(mode == "read-only"))
    ws = wb.worksheets[0]
    total, cells = 0.0, 0
    for row in ws.iter_rows(values_only=True):
        for v in row:
            cells += 1
            total += v if isinstance(v, float) else len(v) if isinstance(v, str) else 0
    print("seconds=%.4f cells=%d checksum=%.0f" % (time.monotonic() - t0, cells, total))


def run(cmd, repeat=1):
    """Runs cmd `repeat` times (the machine is shared: the best run counts);
    returns (seconds it reported, peak RSS in MB, cells read)."""
    best = None
    for _ in range(repeat):
        result = run_once(cmd)
        if best is None or result[0] < best[0]:
            best = result
    return best


def run_once(cmd):
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(p.pid, 0)
    out = p.stdout.read().decode()
    err = p.stderr.read().decode()
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        raise SystemExit("%s failed: %s" % (" ".join(cmd), err or out))
    fields = dict(kv.split("=") for kv in out.split() if "=" in kv)
    return float(fields["seconds"]), usage.ru_maxrss / 1024.0, fields.get("cells")


def main():
    if len(sys.argv) == 4 and sys.argv[1] in ("--openpyxl-write", "--openpyxl-read"):
        (openpyxl_write if sys.argv[1] == "--openpyxl-write" else openpyxl_read)(sys.argv[2], sys.argv[3])
        return
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    ours = os.path.join(build, "bench", "bench_xlsx")
    peer = os.path.join(build, "bench", "xlsxwriter_peer")
    me = [sys.executable, os.path.abspath(__file__)]
    for tool in (ours, peer):
        if not os.path.exists(tool):
            raise SystemExit("missing %s: build the benchmarks first" % tool)
    tmp = tempfile.mkdtemp(prefix="xlsx-compare-")
    f = lambda name: os.path.join(tmp, name)
    rows = []

    def write(label, cmd, path, repeat=3):
        s, mb, _ = run(cmd, repeat)
        rows.append(("write", label, s, mb, os.path.getsize(path) / 1e6))
        return s, os.path.getsize(path)

    def read(label, cmd, repeat=3):
        s, mb, cells = run(cmd, repeat)
        if cells is not None and int(cells) != ROWS * COLS:
            raise SystemExit("%s read %s cells" % (label, cells))
        rows.append(("read", label, s, mb, None))
        return s

    our_w, our_size = write("this library", [ours, "write", f("ours.xlsx")], f("ours.xlsx"))
    lxw_w, lxw_size = write("libxlsxwriter constant_memory", [peer, f("lxw.xlsx")], f("lxw.xlsx"))
    write("openpyxl write-only", me + ["--openpyxl-write", "write-only", f("opx-wo.xlsx")], f("opx-wo.xlsx"), 1)
    write("openpyxl normal", me + ["--openpyxl-write", "normal", f("opx.xlsx")], f("opx.xlsx"), 1)
    our_r = read("this library (its own file)", [ours, "read", f("ours.xlsx")])
    read("this library (libxlsxwriter's file)", [ours, "read", f("lxw.xlsx")])
    read("this library (openpyxl's file)", [ours, "read", f("opx.xlsx")])
    opx_ro = read("openpyxl read-only (our file)", me + ["--openpyxl-read", "read-only", f("ours.xlsx")])
    read("openpyxl normal (our file)", me + ["--openpyxl-read", "normal", f("ours.xlsx")], 1)

    print("%-6s %-38s %10s %12s %10s" % ("", "1,000,000 cells", "time s", "peak MB", "file MB"))
    for kind, label, s, mb, size in rows:
        print("%-6s %-38s %10.3f %12.1f %10s" % (kind, label, s, mb, "%.2f" % size if size is not None else ""))
    print()
    print("write: %.2fx faster than libxlsxwriter constant_memory (goal >= 2x), file %+.1f%% (goal <= +25%%)"
          % (lxw_w / our_w, (our_size / lxw_size - 1) * 100))
    print("read:  %.1fx faster than openpyxl read-only (goal >= 20x)" % (opx_ro / our_r))
    for name in os.listdir(tmp):
        os.remove(f(name))
    os.rmdir(tmp)


if __name__ == "__main__":
    main()
