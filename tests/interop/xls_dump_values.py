"""Prints the cell values xlrd reads from an XLS file, one cell per line, sorted."""
import json
import sys

import xlrd


def main(path):
    book = xlrd.open_workbook(path)
    lines = []
    for si, sh in enumerate(book.sheets()):
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK):
                    continue
                if cell.ctype in (xlrd.XL_CELL_NUMBER, xlrd.XL_CELL_DATE):
                    value = "n %.17g" % cell.value
                elif cell.ctype == xlrd.XL_CELL_TEXT:
                    value = "s " + json.dumps(cell.value, ensure_ascii=True)
                elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                    value = "b %d" % cell.value
                else:
                    value = "e %d" % cell.value
                lines.append("cell %d %d %d %s" % (si, r, c, value))
    sys.stdout.write("".join(line + "\n" for line in sorted(lines)))


if __name__ == "__main__":
    main(sys.argv[1])
