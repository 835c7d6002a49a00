#!/usr/bin/python3
"""Writes the workbooks the XLS object tests read back after another program
saved them as XLS: xlsobj_make_sources.py xlwt|openpyxl OUT [PNG]"""
import sys


def with_xlwt(out):
    import xlwt
    wb = xlwt.Workbook()
    ws = wb.add_sheet("Data")
    other = wb.add_sheet("Other")
    for r in range(5):
        ws.write(r, 0, r + 1)
        other.write(r, 0, (r + 1) * 10)
    formulas = [
        "SUM(A1:A5)",
        "A1+A2*A3",
        "(A1+A2)*A3",
        "IF(A1>2,\"big\",\"small\")",
        "AVERAGE($A$1:$A$5)",
        "Other!A1*2",
        "SUM(Other!A1:A3)",
        "ROUND(PI(),3)",
        "CONCATENATE(\"a\",\"b\")",
        "MAX(A1:A5)-MIN(A1:A5)",
        "-A1^2",
        "A1&\"x\"",
        "COUNTIF(A1:A5,\">2\")",
        "VLOOKUP(3,A1:A5,1,FALSE)",
        "A1<>A2",
        "NOT(TRUE)",
        "HYPERLINK(\"http://example.org\",\"site\")",
    ]
    for i, f in enumerate(formulas):
        ws.write(i, 1, xlwt.Formula(f))
    wb.save(out)


def with_openpyxl(out, png):
    import openpyxl
    from openpyxl.comments import Comment
    from openpyxl.workbook.defined_name import DefinedName
    from openpyxl.worksheet.datavalidation import DataValidation
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Report"
    lists = wb.create_sheet("My lists")
    for r in range(1, 7):
        ws.cell(r, 1, "Region" if r == 1 else ("North" if r % 2 else "South"))
        ws.cell(r, 2, r * 10)
    for r in range(1, 4):
        lists.cell(r, 1, "abc"[r - 1])
    ws["C1"] = "=SUM(B1:B6)"
    ws["C2"] = "='My lists'!A1&\"!\""
    ws["C3"] = "=Choices"
    ws["C4"] = "=SUMPRODUCT(B1:B3,B4:B6)"
    ws["C5"] = "=IF(B2>10,B2,-B2)"
    dn = DefinedName("Choices", attr_text="'My lists'!$A$1:$A$3")
    try:
        wb.defined_names.add(dn)
    except AttributeError:
        wb.defined_names.append(dn)
    dv = DataValidation(type="list", formula1='"yes,no"', allow_blank=True)
    dv.prompt = "Pick one"
    dv.promptTitle = "Choice"
    dv.add("E2:E6")
    ws.add_data_validation(dv)
    whole = DataValidation(type="whole", operator="between", formula1="1", formula2="9")
    whole.add("F2:F6")
    ws.add_data_validation(whole)
    ws["D1"] = "Site"
    ws["D1"].hyperlink = "https://example.org/x"
    ws["B3"].comment = Comment("Checked twice", "Auditor")
    ws.auto_filter.ref = "A1:B6"
    ws.print_area = "A1:B6"
    if png:
        from openpyxl.drawing.image import Image
        lists.add_image(Image(png), "C5")
    wb.save(out)


if __name__ == "__main__":
    if sys.argv[1] == "xlwt":
        with_xlwt(sys.argv[2])
    else:
        with_openpyxl(sys.argv[2], sys.argv[3] if len(sys.argv) > 3 else None)
