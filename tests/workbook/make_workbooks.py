#!/usr/bin/env python3
"""Writes the spreadsheet fixtures read by tst_workbook into a directory.

Usage: make_workbooks.py OUTPUT_DIR

Every file is made here from scratch: the .xls with xlwt, the .xlsx parts
as XML text zipped with zipfile, so the reader is tested against files whose
every byte is known.
"""
import datetime
import os
import random
import sys
import zipfile

import xlwt


def write_xls(path):
    book = xlwt.Workbook(encoding="utf-8")
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    datetime_style = xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM")
    time_style = xlwt.easyxf(num_format_str="HH:MM")

    staff = book.add_sheet("员工名单")
    for col, title in enumerate(["姓名", "手机", "工资", "入职日期", "在职", None, " 备注 "]):
        if title is not None:
            staff.write(0, col, title)
    staff.write(1, 0, "张三")
    staff.write(1, 1, 13800138000)
    staff.write(1, 2, 1234.5)
    staff.write(1, 3, datetime.date(2020, 3, 15), date_style)
    staff.write(1, 4, True)
    staff.write(1, 6, "中文备注")
    # row 2 stays empty
    staff.write(3, 0, "李四")
    staff.write(3, 2, 8000)
    staff.write(3, 3, datetime.datetime(2021, 6, 1, 8, 30), datetime_style)
    staff.write(3, 4, False)
    staff.write_merge(3, 3, 5, 6, "合并")
    staff.write(4, 0, "王五")
    staff.write(4, 2, -12.25)
    staff.write(4, 7, "超出")

    other = book.add_sheet("Sheet2")
    other.write(0, 0, "编号")
    other.write(0, 1, "时间")
    other.write(1, 0, 1)
    other.write(1, 1, datetime.time(8, 30), time_style)
    book.save(path)


def xml(body):
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + body


MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"


def xlsx_parts(sheets, shared=None, date1904=False):
    """Returns the parts of a minimal workbook; sheets is a list of
    (name, sheet XML body inside <worksheet>)."""
    content_types = xml(
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '</Types>')
    root_rels = xml(
        f'<Relationships xmlns="{PKG_REL_NS}">'
        f'<Relationship Id="rId1" Type="{REL_NS}/officeDocument" Target="xl/workbook.xml"/>'
        '</Relationships>')
    sheet_entries = "".join(
        f'<sheet name="{name}" sheetId="{i + 1}" r:id="rId{i + 1}"/>'
        for i, (name, _) in enumerate(sheets))
    workbook_pr = '<workbookPr date1904="1"/>' if date1904 else '<workbookPr/>'
    workbook = xml(
        f'<workbook xmlns="{MAIN_NS}" xmlns:r="{REL_NS}">{workbook_pr}'
        f'<sheets>{sheet_entries}</sheets></workbook>')
    # The first sheet is addressed with an absolute target, the others
    # relative to the workbook part, as different writers do.
    rels = []
    for i in range(len(sheets)):
        target = f"/xl/worksheets/sheet{i + 1}.xml" if i == 0 else f"worksheets/sheet{i + 1}.xml"
        rels.append(f'<Relationship Id="rId{i + 1}" Type="{REL_NS}/worksheet" Target="{target}"/>')
    n = len(sheets)
    rels.append(f'<Relationship Id="rId{n + 1}" Type="{REL_NS}/styles" Target="styles.xml"/>')
    if shared is not None:
        rels.append(f'<Relationship Id="rId{n + 2}" Type="{REL_NS}/sharedStrings" Target="sharedStrings.xml"/>')
    workbook_rels = xml(f'<Relationships xmlns="{PKG_REL_NS}">{"".join(rels)}</Relationships>')
    styles = xml(
        f'<styleSheet xmlns="{MAIN_NS}">'
        '<numFmts count="2">'
        '<numFmt numFmtId="164" formatCode="yyyy&quot;年&quot;m&quot;月&quot;d&quot;日&quot;"/>'
        '<numFmt numFmtId="165" formatCode="0.00&quot; days&quot;"/>'
        '</numFmts>'
        '<cellXfs count="5">'
        '<xf numFmtId="0"/>'      # 0 general
        '<xf numFmtId="14"/>'     # 1 built-in short date
        '<xf numFmtId="164"/>'    # 2 custom Chinese date
        '<xf numFmtId="165"/>'    # 3 custom number with quoted letters
        '<xf numFmtId="22"/>'     # 4 built-in date and time
        '</cellXfs></styleSheet>')
    parts = {
        "[Content_Types].xml": content_types,
        "_rels/.rels": root_rels,
        "xl/workbook.xml": workbook,
        "xl/_rels/workbook.xml.rels": workbook_rels,
        "xl/styles.xml": styles,
    }
    if shared is not None:
        items = "".join(f"<si>{s}</si>" for s in shared)
        parts["xl/sharedStrings.xml"] = xml(
            f'<sst xmlns="{MAIN_NS}" count="{len(shared)}" uniqueCount="{len(shared)}">{items}</sst>')
    for i, (_, body) in enumerate(sheets):
        parts[f"xl/worksheets/sheet{i + 1}.xml"] = xml(f'<worksheet xmlns="{MAIN_NS}">{body}</worksheet>')
    return parts


def write_zip(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zf:
        for name, text in parts.items():
            zf.writestr(name, text.encode("utf-8"))


def write_xlsx(path):
    shared = [
        "<t>姓名</t>",                                      # 0
        "<t>张三</t>",                                      # 1
        '<r><t>备</t></r><r><rPr><b/></rPr><t xml:space="preserve">注文本</t></r>'
        '<rPh sb="0" eb="1"><t>ビ</t></rPh>',               # 2 rich text
        "<t>李四</t>",                                      # 3
        "<t>合并</t>",                                      # 4
        "<t> 备注 </t>",                                    # 5
        "<t>工资</t>",                                      # 6
        "<t>入职日期</t>",                                  # 7
    ]
    staff = (
        '<dimension ref="A1:F8"/><sheetData>'
        '<row r="1"><c r="A1" t="s"><v>0</v></c>'
        '<c r="B1" t="inlineStr"><is><t>电话</t></is></c>'
        '<c r="C1" t="s"><v>6</v></c><c r="D1" t="s"><v>7</v></c>'
        '<c r="F1" t="s"><v>5</v></c></row>'
        '<row r="2"><c r="A2" t="s"><v>1</v></c><c r="B2"><v>13800138000</v></c>'
        '<c r="C2"><v>1234.5</v></c><c r="D2" s="1"><v>43905</v></c>'
        '<c r="F2" t="s"><v>2</v></c></row>'
        '<row r="3"><c r="A3" t="s"><v>3</v></c><c r="C3"><f>C2*2</f><v>2469</v></c>'
        '<c r="E3" t="b"><v>1</v></c><c r="F3" t="str"><f>A3&amp;"!"</f><v>李四!</v></c></row>'
        # row 4 is missing from the file: a blank row
        '<row r="5"><c r="A5" t="s"><v>4</v></c><c r="B5" t="inlineStr"><is><t>残留</t></is></c>'
        '<c r="C5" t="e"><f>1/0</f><v>#DIV/0!</v></c></row>'
        '<row r="6"><c r="C6" s="3"><v>3</v></c><c r="D6" s="2"><v>44197</v></c>'
        '<c r="G6" t="inlineStr"><is><t>超出</t></is></c></row>'
        '<row r="7"><c r="D7" s="4"><v>43905.5</v></c>'
        # _xHHHH_ escapes a character; _x005F_ escapes the underscore itself
        '<c r="F7" t="inlineStr"><is><t>甲_x000D_乙_x005F_x0041_</t></is></c></row>'
        # formatted but empty cells after the data: no rows of their own
        '<row r="20"><c r="A20" s="1"/><c r="H20" s="2"/></row>'
        '</sheetData>'
        '<mergeCells count="1"><mergeCell ref="A5:B5"/></mergeCells>')
    # A table that starts at B3: the rows and columns before it are unused.
    second = (
        '<sheetData><row r="1"><c r="A1" s="1"/></row>'
        '<row r="3"><c r="B3" t="inlineStr"><is><t>编号</t></is></c></row>'
        '<row r="4"><c r="B4"><v>7</v></c></row></sheetData>')
    write_zip(path, xlsx_parts([("人员名单", staff), ("Sheet2", second)], shared))


def write_xlsx_1904(path):
    body = ('<sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>日期</t></is></c></row>'
            '<row r="2"><c r="A2" s="1"><v>0</v></c></row></sheetData>')
    write_zip(path, xlsx_parts([("Sheet1", body)], date1904=True))


def write_hostile(directory):
    too_many_rows = ('<sheetData><row r="1"><c r="A1"><v>1</v></c></row>'
                     '<row r="1048577"><c r="A1048577"><v>1</v></c></row></sheetData>')
    write_zip(os.path.join(directory, "too_many_rows.xlsx"),
              xlsx_parts([("Sheet1", too_many_rows)]))
    too_many_columns = '<sheetData><row r="1"><c r="XFE1"><v>1</v></c></row></sheetData>'
    write_zip(os.path.join(directory, "too_many_columns.xlsx"),
              xlsx_parts([("Sheet1", too_many_columns)]))

    # A worksheet part that inflates past 512 MiB: whitespace compresses
    # about a thousand to one, so the archive itself stays small.
    parts = xlsx_parts([("Sheet1", "<sheetData/>")])
    with zipfile.ZipFile(os.path.join(directory, "inflates.xlsx"), "w", zipfile.ZIP_DEFLATED) as zf:
        for name, text in parts.items():
            if name != "xl/worksheets/sheet1.xml":
                zf.writestr(name, text.encode("utf-8"))
        with zf.open("xl/worksheets/sheet1.xml", "w") as entry:
            entry.write(f'<worksheet xmlns="{MAIN_NS}">'.encode())
            chunk = b" " * (1 << 20)
            for _ in range(513):
                entry.write(chunk)
            entry.write(b"<sheetData/></worksheet>")

    with open(os.path.join(directory, "staff.xlsx"), "rb") as f:
        data = f.read()
    with open(os.path.join(directory, "truncated.xlsx"), "wb") as f:
        f.write(data[: len(data) // 2])

    rng = random.Random(20240607)
    with open(os.path.join(directory, "random.xls"), "wb") as f:
        f.write(bytes(rng.getrandbits(8) for _ in range(4096)))


# Dates at the edges of the calendar, in both date systems: the first day
# after the 1900 system's made-up 29th of February, the last day before
# 2100 (the first year the reader's own calendar gets wrong), days after
# it up to the last day a spreadsheet holds, and times of day (the 1904
# system starts with its second day instead).
EDGE_DATES = [
    datetime.date(1900, 3, 1),
    datetime.date(2099, 12, 31),
    datetime.date(2100, 3, 1),
    datetime.date(2400, 2, 29),
    datetime.date(9999, 12, 31),
    datetime.datetime(2099, 12, 31, 23, 59, 59),
    datetime.datetime(9999, 12, 31, 12, 30, 15),
]


def write_dates_xls(path, date1904):
    book = xlwt.Workbook(encoding="utf-8")
    book.dates_1904 = date1904
    date_style = xlwt.easyxf(num_format_str="YYYY-MM-DD")
    datetime_style = xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS")
    sheet = book.add_sheet("日期")
    sheet.write(0, 0, "日期")
    dates = [datetime.date(1904, 1, 2)] + EDGE_DATES[1:] if date1904 else EDGE_DATES
    for row, value in enumerate(dates, start=1):
        is_datetime = isinstance(value, datetime.datetime)
        sheet.write(row, 0, value, datetime_style if is_datetime else date_style)
    book.save(path)


CSV_TEXT = ('姓名,电话,备注\r\n'
            '张三,13800138000,"含,逗号"\r\n'
            '李四,,"两行\r\n文本"\r\n'
            ',,\r\n'
            '"王""五",1234.5,\r\n')


def write_csv(directory):
    with open(os.path.join(directory, "staff_utf8.csv"), "wb") as f:
        f.write(b"\xef\xbb\xbf" + CSV_TEXT.encode("utf-8"))
    with open(os.path.join(directory, "staff_gbk.csv"), "wb") as f:
        f.write(CSV_TEXT.encode("gbk"))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_workbooks.py OUTPUT_DIR")
    directory = sys.argv[1]
    os.makedirs(directory, exist_ok=True)
    write_xls(os.path.join(directory, "staff.xls"))
    write_xlsx(os.path.join(directory, "staff.xlsx"))
    write_xlsx_1904(os.path.join(directory, "date1904.xlsx"))
    write_dates_xls(os.path.join(directory, "dates.xls"), False)
    write_dates_xls(os.path.join(directory, "dates1904.xls"), True)
    write_csv(directory)
    write_hostile(directory)


if __name__ == "__main__":
    main()
