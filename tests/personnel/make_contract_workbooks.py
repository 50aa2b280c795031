#!/usr/bin/env python3
"""Writes the workbooks of the contract import tests, or the example
workbook shipped with the program.

Usage: make_contract_workbooks.py OUTPUT_DIR
       make_contract_workbooks.py --template FILE
"""
import datetime
import os
import sys

import xlwt

HEADERS = ["姓名", "合同编号", "合同名称", "合同类型", "签订日期", "生效日期", "失效日期", "备注"]

ROWS = [
    ["张三", "HT-001", "劳动合同", "固定期限", datetime.date(2026, 1, 5), datetime.date(2026, 1, 6),
     datetime.date(2027, 1, 5), ""],
    ["李四", "HT-002", "劳动合同", "固定期限", "2025-06-30", "2025-07-01", "2027-06-30", "续签"],
    ["张三", "HT-003", "O'Brien \\ 协议", "无固定期限", datetime.date(2026, 1, 5), datetime.date(2026, 1, 6),
     None, None],
]

TEMPLATE_ROWS = [
    ["张三", "HT-2026-001", "劳动合同", "固定期限", datetime.date(2026, 1, 5), datetime.date(2026, 1, 6),
     datetime.date(2029, 1, 5), "首次签订"],
]


def write_xls(path, rows):
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    sheet = book.add_sheet("合同")
    for col, title in enumerate(HEADERS):
        sheet.write(0, col, title)
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, datetime.date):
                sheet.write(r, c, value, date_style)
            else:
                sheet.write(r, c, value)
    book.save(path)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--template":
        write_xls(sys.argv[2], TEMPLATE_ROWS)
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    write_xls(os.path.join(out, "contracts.xls"), ROWS)
    unknown = [list(r) for r in ROWS]
    unknown[2][0] = "王'五"
    write_xls(os.path.join(out, "contracts_unknown.xls"), unknown)


if __name__ == "__main__":
    main()
