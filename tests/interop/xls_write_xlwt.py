"""Writes the XLS file the interop test reads back: values, fonts, number formats, merges,
column widths, row heights, hidden rows and columns, a hidden sheet, a formula."""
import sys

import xlwt


def main(path):
    book = xlwt.Workbook(encoding="utf-8")
    data = book.add_sheet("Data")
    style = xlwt.easyxf("font: name Courier New, height 280, bold on, italic on, colour red", num_format_str="0.000")
    date = xlwt.easyxf(num_format_str="yyyy-mm-dd")
    data.write(0, 0, 1.5, style)
    data.write(0, 1, "h\u00e9llo \u65e5\u672c")
    data.write(0, 2, True)
    data.write(1, 0, 42)
    data.write(1, 1, 45000, date)
    data.write(1, 2, xlwt.Formula("A1*2+SUM(A2:A2)"))
    data.write_merge(3, 4, 0, 2, "merged")
    data.col(1).width = 20 * 256
    data.col(3).hidden = True
    data.row(1).height_mismatch = True
    data.row(1).height = 600
    data.row(6).hidden = True
    data.write(6, 0, "hidden row")
    hidden = book.add_sheet("Hidden")
    hidden.write(0, 0, "x")
    hidden.visibility = 1
    book.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
