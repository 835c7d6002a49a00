"""Prints what xlrd (with formatting info) reads from an XLS file, one fact per line."""
import json
import sys

import xlrd


def text(v):
    return json.dumps(v, ensure_ascii=True)


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    print("datemode", book.datemode)
    for si, sh in enumerate(book.sheets()):
        print("sheet", si, text(sh.name), "visibility", sh.visibility)
        for r in range(sh.nrows):
            for c in range(sh.ncols):
                cell = sh.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                value = repr(cell.value) if cell.ctype in (2, 3) else text(cell.value) if cell.ctype == 1 else cell.value
                print("cell", si, r, c, cell.ctype, value)
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map[xf.format_key].format_str
                print("format", si, r, c, text(font.name), font.height, font.bold, font.italic,
                      font.colour_index, text(fmt))
        for rlo, rhi, clo, chi in sh.merged_cells:
            print("merge", si, rlo, rhi, clo, chi)
        for c, info in sorted(sh.colinfo_map.items()):
            print("column", si, c, info.width, info.hidden)
        for r, info in sorted(sh.rowinfo_map.items()):
            print("row", si, r, info.height, info.hidden)
    for n in book.name_obj_list:
        try:
            sh, rlo, rhi, clo, chi = n.area2d(clipped=False)
            print("name", text(n.name), n.scope, text(sh.name), rlo, rhi, clo, chi)
        except Exception:
            print("name", text(n.name), n.scope, "not an area")


if __name__ == "__main__":
    main(sys.argv[1])
