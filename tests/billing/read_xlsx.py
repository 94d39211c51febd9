#!/usr/bin/env python3
"""Prints a workbook's sheets as JSON: cell values and fonts, merged ranges, tables."""
import json
import sys

import openpyxl

wb = openpyxl.load_workbook(sys.argv[1])
out = {"sheets": wb.sheetnames, "active": wb.active.title, "data": {}}
for ws in wb.worksheets:
    cells = {}
    for row in ws.iter_rows():
        for c in row:
            if c.value is None:
                continue
            color = c.font.color.rgb if c.font and c.font.color is not None else None
            cells[c.coordinate] = {
                "v": c.value,
                "bold": bool(c.font.b),
                "size": float(c.font.sz) if c.font.sz else None,
                "color": color if isinstance(color, str) else None,
                "hcenter": c.alignment.horizontal == "center",
                "fill": c.fill.fgColor.rgb if c.fill is not None and c.fill.fill_type == "solid" else None,
            }
    out["data"][ws.title] = {
        "cells": cells,
        "merged": [str(r) for r in ws.merged_cells.ranges],
        "autofilter": ws.auto_filter.ref,
        "maxRow": ws.max_row,
    }
json.dump(out, sys.stdout)
