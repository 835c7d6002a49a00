#!/usr/bin/python3
"""Writes an XLSX file with openpyxl for the interoperability tests:
xlsx_openpyxl_make.py FILE"""
import sys
from openpyxl import Workbook
from openpyxl.comments import Comment
from openpyxl.styles import Alignment, Border, Font, PatternFill, Side
from openpyxl.worksheet.datavalidation import DataValidation
from openpyxl.workbook.defined_name import DefinedName


def main(path):
    wb = Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A1"] = "text"
    ws["B1"] = 3.5
    ws["C1"] = 42
    ws["D1"] = True
    ws["E1"] = "=B1*2"
    ws["F1"] = "caf\u00e9 \u20ac"
    ws["A2"] = "bold red"
    ws["A2"].font = Font(name="Arial", size=14, bold=True, italic=True, color="FFFF0000")
    ws["B2"] = 0.25
    ws["B2"].number_format = "0.00%"
    ws["C2"] = 1234.5
    ws["C2"].number_format = "#,##0.000"
    ws["D2"].fill = PatternFill("solid", fgColor="FF00FF00")
    ws["E2"] = "wrapped"
    ws["E2"].alignment = Alignment(horizontal="center", wrap_text=True, text_rotation=45)
    ws["F2"] = "bordered"
    ws["F2"].border = Border(left=Side(style="thick"))
    ws.merge_cells("A4:C5")
    ws["A4"] = "merged"
    ws["A6"] = "commented"
    ws["A6"].comment = Comment("a note", "Ann")
    ws["A7"] = "link"
    ws["A7"].hyperlink = "https://example.com/"
    ws.column_dimensions["B"].width = 20
    ws.row_dimensions[3].height = 30
    ws.freeze_panes = "B2"
    dv = DataValidation(type="list", formula1='"Yes,No"', allow_blank=True)
    dv.add("G1:G10")
    ws.add_data_validation(dv)
    ws.auto_filter.ref = "A1:F7"
    ws.page_setup.orientation = "landscape"
    ws.page_setup.paperSize = 9
    ws.print_area = "A1:F7"
    wb.defined_names.append(DefinedName("Total", attr_text="Data!$B$1:$C$1"))
    ws2 = wb.create_sheet("Second")
    ws2["A1"] = "hidden sheet"
    ws2.sheet_state = "hidden"
    wb.save(path)


if __name__ == "__main__":
    main(sys.argv[1])
