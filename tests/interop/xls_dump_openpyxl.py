"""Prints what openpyxl reads from an XLSX file (LibreOffice's conversion of an XLS), one fact per line."""
import json
import sys

import openpyxl


def text(v):
    return json.dumps(v, ensure_ascii=True)


def main(path):
    book = openpyxl.load_workbook(path)
    for si, ws in enumerate(book.worksheets):
        print("sheet", si, text(ws.title), "state", ws.sheet_state)
        for row in ws.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                v = cell.value
                value = text(v) if isinstance(v, str) else repr(v)
                print("cell", si, cell.row - 1, cell.column - 1, cell.data_type, value)
                f = cell.font
                print("format", si, cell.row - 1, cell.column - 1, text(f.name), f.sz, bool(f.b), bool(f.i),
                      text(cell.number_format))
        for m in sorted(str(r) for r in ws.merged_cells.ranges):
            print("merge", si, m)
        for key, dim in sorted(ws.column_dimensions.items()):
            if dim.width or dim.hidden:
                print("column", si, key, round(dim.width or 0, 1), bool(dim.hidden))
        for key, dim in sorted(ws.row_dimensions.items()):
            if dim.ht or dim.hidden:
                print("row", si, key - 1, dim.ht, bool(dim.hidden))
    names = book.defined_names
    entries = names.items() if hasattr(names, "items") else [(d.name, d) for d in names.definedName]
    for name, dn in entries:
        print("name", text(name), dn.localSheetId, text(dn.attr_text))


if __name__ == "__main__":
    main(sys.argv[1])
