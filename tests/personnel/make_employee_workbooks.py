#!/usr/bin/env python3
"""Writes the workbooks of the employee import tests, or the example
workbook shipped with the program.

Usage: make_employee_workbooks.py OUTPUT_DIR
       make_employee_workbooks.py --template FILE
"""
import datetime
import os
import sys

import xlwt

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "workbook"))
from make_workbooks import xlsx_parts, write_zip  # noqa: E402

HEADERS = ["姓名", "性别", "工号", "部门", "身份证号", "出生日期", "工资帐号", "养保帐号", "医保帐号",
           "学位", "身高", "备注", "聘用来源", "用工形式", "毕业学校"]

# None: an empty cell; a date: a date cell; ("f", formula, value): a formula.
ROWS = [
    ["张三", "男", "E001", "行政部", "110101199003071234", datetime.date(1990, 3, 7), "6222020200001234567",
     "YB001", "YI001", "学士", 175, "O'Brien \\ 备注", "校园招聘", "合同工", "北京大学"],
    [None] * len(HEADERS),
    ["李四", "女", "E002", "不存在的部门", "11010119900307123X", "1850-01-01", None, None, None, None, None,
     None, None, None, None],
    ["王五", "男", "", "行政部", None, datetime.date(9999, 12, 31), None, None, None, None, ("f", "170+10", 180),
     None, None, None, None],
]

TEMPLATE_HEADERS = ["姓名", "曾用名", "聘用来源", "性别", "婚否", "民族", "学历", "学位", "政貌", "职称", "籍贯",
                    "出生地", "身份证号", "出生日期", "联系电话", "户口地址", "居住地址", "档案号", "部门", "岗位",
                    "入职日期", "转正日期", "工资帐号", "养保帐号", "医保帐号", "用工形式", "兵役状况", "身高", "血型",
                    "宗教信仰", "毕业学校", "毕业日期", "所学专业", "备注"]
TEMPLATE_ROW = ["张三", "", "校园招聘", "男", "未婚", "汉族", "本科", "学士", "群众", "助理工程师", "浙江杭州",
                "浙江杭州", "330102199001011234", datetime.date(1990, 1, 1), "13800000000", "浙江省杭州市",
                "杭州市西湖区", "A0001", "行政部", "文员", datetime.date(2020, 3, 1), datetime.date(2020, 6, 1),
                "6222020200001234567", "YB0001", "YI0001", "合同工", "未服役", 172, "A", "无", "浙江大学",
                datetime.date(2012, 7, 1), "计算机科学", ""]


def write_xls(path, headers, rows):
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    sheet = book.add_sheet("职员")
    for col, title in enumerate(headers):
        sheet.write(0, col, title)
    for r, row in enumerate(rows, start=1):
        for c, value in enumerate(row):
            if value is None:
                continue
            if isinstance(value, tuple):
                sheet.write(r, c, xlwt.Formula(value[1]))
            elif isinstance(value, datetime.date):
                sheet.write(r, c, value, date_style)
            else:
                sheet.write(r, c, value)
    book.save(path)


def col_name(c):
    return chr(ord("A") + c)


def esc(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def xlsx_sheet(headers, rows):
    def cell(ref, value):
        if value is None:
            return ""
        if isinstance(value, tuple):
            return f'<c r="{ref}"><f>{value[1]}</f><v>{value[2]}</v></c>'
        if isinstance(value, datetime.date):
            serial = (value - datetime.date(1899, 12, 30)).days
            return f'<c r="{ref}" s="1"><v>{serial}</v></c>'
        if isinstance(value, (int, float)):
            return f'<c r="{ref}"><v>{value}</v></c>'
        return f'<c r="{ref}" t="inlineStr"><is><t xml:space="preserve">{esc(value)}</t></is></c>'

    out = ["<sheetData>"]
    for r, row in enumerate([headers] + rows, start=1):
        cells = "".join(cell(f"{col_name(c)}{r}", v) for c, v in enumerate(row))
        out.append(f'<row r="{r}">{cells}</row>')
    out.append("</sheetData>")
    return "".join(out)


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--template":
        write_xls(sys.argv[2], TEMPLATE_HEADERS, [TEMPLATE_ROW])
        return
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    # The .xls reader (freexl) misreads dates near the end of 9999: the
    # last day of the calendar is tested through the .xlsx only.
    xls_rows = [list(r) for r in ROWS]
    xls_rows[3][5] = datetime.date(2099, 12, 31)
    write_xls(os.path.join(out, "employees.xls"), HEADERS, xls_rows)
    rows = [list(r) for r in ROWS]
    rows[0][11] = "O'Brien \\ 备注 😀"   # the .xls writer cannot take characters beyond the BMP
    write_zip(os.path.join(out, "employees.xlsx"), xlsx_parts([("职员", xlsx_sheet(HEADERS, rows))]))
    duplicate = [["甲", "男", "D001"], ["乙", "男", "D002"], ["丙", "女", "D001"]]
    write_xls(os.path.join(out, "duplicate_codes.xls"), ["姓名", "性别", "工号"], duplicate)
    bad_date = [["甲", "男", "X1", "三月"]]
    write_xls(os.path.join(out, "bad_date.xls"), ["姓名", "性别", "工号", "出生日期"], bad_date)


if __name__ == "__main__":
    main()
