#!/usr/bin/python3
"""Side-by-side XLS write and read of 600,000 cells (60,000 rows x 10 columns,
half numbers, half strings from a pool of 1,000): this library against xlwt
(write) and xlrd (read), in the same run. Each run is its own process; the
table shows the time the program measured for its work (best of three for
this library, whose runs are short), its peak resident memory and the file
size.

usage: bench/compare_xls.py [BUILD_DIR]   (default: build)
"""
import os
import subprocess
import sys
import tempfile

ROWS, COLS = 60000, 10


def xlwt_write(path):
    import time
    import xlwt
    pool = ["pool text %d" % i for i in range(1000)]
    t0 = time.monotonic()
    book = xlwt.Workbook()
    sheet = book.add_sheet("Sheet1")
    for r in range(ROWS):
        row = sheet.row(r)
        for c in range(COLS):
            row.write(c, r * 10.0 + c + 0.25 if c % 2 == 0 else pool[(r * COLS + c) % 1000])
        if r % 1000 == 999:
            sheet.flush_row_data()
    book.save(path)
    print("seconds=%.4f" % (time.monotonic() - t0))


def xlrd_read(path):
    import time
    import xlrd
    t0 = time.monotonic()
    book = xlrd.open_workbook(path)
    total, cells = 0.0, 0
    for sheet in book.sheets():
        for r in range(sheet.nrows):
            for v in sheet.row_values(r):
                cells += 1
                total += v if isinstance(v, float) else len(v)
    print("seconds=%.4f cells=%d checksum=%.0f" % (time.monotonic() - t0, cells, total))


def run(cmd, repeat=1):
    """Best of `repeat` runs (the machine is shared): (seconds, peak RSS MB, cells)."""
    best = None
    for _ in range(repeat):
        p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(p.pid, 0)
        out, err = p.stdout.read().decode(), p.stderr.read().decode()
        if os.waitstatus_to_exitcode(status) != 0:
            raise SystemExit("%s failed: %s" % (" ".join(cmd), err or out))
        fields = dict(kv.split("=") for kv in out.split() if "=" in kv)
        result = (float(fields["seconds"]), usage.ru_maxrss / 1024.0, fields.get("cells"))
        if best is None or result[0] < best[0]:
            best = result
    return best


def main():
    if len(sys.argv) == 3 and sys.argv[1] in ("--xlwt-write", "--xlrd-read"):
        (xlwt_write if sys.argv[1] == "--xlwt-write" else xlrd_read)(sys.argv[2])
        return
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    ours = os.path.join(build, "bench", "bench_xls")
    if not os.path.exists(ours):
        raise SystemExit("missing %s: build the benchmarks first" % ours)
    me = ["/usr/bin/python3", os.path.abspath(__file__)]
    tmp = tempfile.mkdtemp(prefix="xls-compare-")
    f = lambda name: os.path.join(tmp, name)
    rows = []

    def write(label, cmd, path, repeat):
        s, mb, _ = run(cmd, repeat)
        rows.append(("write", label, s, mb, os.path.getsize(path) / 1e6))
        return s

    def read(label, cmd, repeat):
        s, mb, cells = run(cmd, repeat)
        if int(cells) != ROWS * COLS:
            raise SystemExit("%s read %s cells, not %d" % (label, cells, ROWS * COLS))
        rows.append(("read", label, s, mb, None))
        return s

    our_w = write("this library", [ours, "write", f("ours.xls")], f("ours.xls"), 3)
    xlwt_w = write("xlwt", me + ["--xlwt-write", f("xlwt.xls")], f("xlwt.xls"), 1)
    our_r = read("this library (its own file)", [ours, "read", f("ours.xls")], 3)
    read("this library (xlwt's file)", [ours, "read", f("xlwt.xls")], 3)
    xlrd_r = read("xlrd (our file)", me + ["--xlrd-read", f("ours.xls")], 1)
    read("xlrd (xlwt's file)", me + ["--xlrd-read", f("xlwt.xls")], 1)

    print("%-6s %-32s %10s %10s %10s" % ("", "600,000 cells", "time s", "peak MB", "file MB"))
    for kind, label, s, mb, size in rows:
        print("%-6s %-32s %10.3f %10.1f %10s" % (kind, label, s, mb, "%.2f" % size if size is not None else ""))
    print()
    print("write: %.0fx faster than xlwt (goal >= 30x)" % (xlwt_w / our_w))
    print("read:  %.0fx faster than xlrd (goal >= 30x)" % (xlrd_r / our_r))
    for name in os.listdir(tmp):
        os.remove(f(name))
    os.rmdir(tmp)


if __name__ == "__main__":
    main()
