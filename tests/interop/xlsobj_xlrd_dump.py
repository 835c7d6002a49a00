#!/usr/bin/python3
"""Prints the names, comments and hyperlinks xlrd reads from an XLS file, one
per line: xlsobj_xlrd_dump.py FILE"""
import sys
import xlrd


def main(path):
    book = xlrd.open_workbook(path, formatting_info=True)
    out = []
    for n in book.name_obj_list:
        scope = "book" if n.scope < 0 else book.sheet_by_index(n.scope).name
        area = ""
        if n.result is not None and n.result.kind == xlrd.oREF:
            r = n.result.value[0]
            area = "%d:%d:%d:%d:%d" % (r.shtxlo, r.rowxlo, r.rowxhi, r.colxlo, r.colxhi)
        out.append("name|%s|%s|%d|%s" % (n.name, scope, n.hidden, area))
    for s in book.sheets():
        for (r, c), note in sorted(s.cell_note_map.items()):
            out.append("note|%s|%d|%d|%s|%s|%d" % (s.name, r, c, note.author, note.text.replace("\n", "\\n"), note.show))
        for (r, c), link in sorted(s.hyperlink_map.items()):
            out.append("link|%s|%d|%d|%s|%s|%s|%s" % (s.name, r, c, link.type, link.url_or_path or "",
                                                     link.textmark or "", link.quicktip or ""))
    print("\n".join(out))


if __name__ == "__main__":
    main(sys.argv[1])
