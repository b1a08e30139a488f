"""Reads the first sheet of an .xlsx file with openpyxl (independently of the
writer) and prints what the tests check, as JSON: the sheet names, every
cell with a value or a style (value, number or text, bold, italic, number
format, alignment, borders), the merged ranges and the column widths."""
import json
import sys

import openpyxl


def main(path):
    wb = openpyxl.load_workbook(path)
    ws = wb.worksheets[0]
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None and not c.has_style:
                continue
            b = c.border
            sides = "".join(k for k, s in (("L", b.left), ("R", b.right), ("T", b.top), ("B", b.bottom))
                            if s is not None and s.style)
            number = isinstance(c.value, (int, float)) and not isinstance(c.value, bool)
            cells[c.coordinate] = {
                "v": ("%.4f" % c.value) if number else ("" if c.value is None else str(c.value)),
                "n": number,
                "bold": bool(c.font.b),
                "italic": bool(c.font.i),
                "fmt": c.number_format,
                "h": c.alignment.horizontal or "",
                "vert": c.alignment.vertical or "",
                "borders": sides,
            }
    widths = {k: d.width for k, d in ws.column_dimensions.items() if d.customWidth}
    json.dump({"sheets": wb.sheetnames, "cells": cells, "merges": sorted(str(r) for r in ws.merged_cells.ranges),
               "widths": widths, "maxRow": ws.max_row}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
