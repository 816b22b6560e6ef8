#!/usr/bin/env python3
"""Converts the language reference (markdown) to the man page torvex.5.

usage: md2man.py REFERENCE.md OUTPUT.5

Understands what the reference uses: headings (## chapters become sections,
### entries subsections), paragraphs, lists, pipe tables, fenced code blocks,
block quotes and inline code, bold, italics and links. Tables become tagged
paragraphs (one per row), so the page needs no preprocessor.
"""

import re
import sys
import unicodedata

# Characters outside ASCII that the reference writes, as glyphs every groff
# output device has; any other one is written as its Unicode code point.
GLYPHS = {
    "\u2014": "\\(em", "\u2013": "\\(en", "\u2212": "\\-", "\u2026": "...",
    "\u00d7": "\\(mu", "\u00b0": "\\(de", "\u00b7": "\\(pc", "\u00b1": "\\(+-",
    "\u2192": "\\(->", "\u2190": "\\(<-", "\u2264": "\\(<=", "\u2265": "\\(>=",
    "\u2260": "\\(!=", "\u201c": "\\(lq", "\u201d": "\\(rq", "\u2018": "\\(oq",
    "\u2019": "\\(cq", "\u00a0": "\\ ",
}
# What a device without the glyph (the ASCII terminal) prints instead.
FALLBACKS = {"\\(de": "deg", "\\(pc": "."}


def fallbacks(page):
    """.fchar requests for the glyphs of `page` that not every device has."""
    out = []
    for glyph, text in FALLBACKS.items():
        if glyph in page:
            out.append(".fchar \\[%s] %s" % (glyph[2:], text))
    for code in sorted(set(re.findall(r"\\\[u([0-9A-F]{4,})\]", page))):
        base = unicodedata.normalize("NFKD", chr(int(code, 16))).encode("ascii", "ignore").decode()
        out.append(".fchar \\[u%s] %s" % (code, base.strip() or "?"))
    return out


def escape(text, code=False):
    """Text as groff prints it literally (backslashes, non-ASCII characters);
    in code, '-' stays the ASCII minus that can be copied."""
    out = []
    for ch in text.replace("\t", "    "):
        if ch == "\\":
            out.append("\\e")
        elif ch == "-" and code:
            out.append("\\-")
        elif ch in GLYPHS:
            out.append(GLYPHS[ch])
        elif ord(ch) > 127:
            out.append("\\[u%04X]" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


CODE_SPAN = re.compile(r"(`+)(.+?)\1", re.S)
LINK = re.compile(r"\[([^\]]+)\]\([^)]*\)")
BOLD = re.compile(r"\*\*(\S(?:.*?\S)?)\*\*", re.S)
ITALIC = re.compile(r"(?<![\w*])\*(\S(?:.*?\S)?)\*(?![\w*])", re.S)


def inline(text, plain=False):
    """Markdown inline text to groff text; `plain` drops the font changes."""
    parts = []
    pos = 0
    for m in CODE_SPAN.finditer(text):
        parts.append(prose(text[pos:m.start()], plain))
        code = escape(m.group(2).strip(), code=True)
        parts.append(code if plain else "\\fB" + code + "\\fR")
        pos = m.end()
    parts.append(prose(text[pos:], plain))
    return "".join(parts)


def prose(text, plain):
    text = LINK.sub(r"\1", text)
    text = escape(text)
    bold, italic = ("", "") if plain else ("\\fB", "\\fI")
    text = BOLD.sub(lambda m: bold + m.group(1) + ("" if plain else "\\fR"), text)
    text = ITALIC.sub(lambda m: italic + m.group(1) + ("" if plain else "\\fR"), text)
    return text


def text_lines(text):
    """Filled text lines; none may start with a control character."""
    out = []
    for line in text.split("\n"):
        line = line.strip()
        if line:
            out.append("\\&" + line if line[0] in ".'" else line)
    return out


def quoted(text):
    return '"' + text.replace('"', "\\(dq") + '"'


def split_row(line):
    """Cells of a pipe-table row; a '|' inside a code span or escaped stays."""
    line = line.strip()
    if line.startswith("|"):
        line = line[1:]
    if line.endswith("|") and not line.endswith("\\|"):
        line = line[:-1]
    cells, cell, ticks, i = [], "", 0, 0
    while i < len(line):
        ch = line[i]
        if ch == "\\" and i + 1 < len(line) and line[i + 1] == "|":
            cell += "|"
            i += 2
            continue
        if ch == "`":
            ticks ^= 1
        if ch == "|" and not ticks:
            cells.append(cell.strip())
            cell = ""
        else:
            cell += ch
        i += 1
    cells.append(cell.strip())
    return cells


SEPARATOR = re.compile(r"^\s*\|?\s*:?-{2,}:?\s*(\|\s*:?-{2,}:?\s*)*\|?\s*$")
FENCE = re.compile(r"^(\s*)(`{3,}|~{3,})")
HEADING = re.compile(r"^(#{1,6})\s+(.*?)\s*#*\s*$")
ITEM = re.compile(r"^(\s*)([-*+]|\d+[.)])\s+(.*)$")


def table(rows, out):
    header, body = rows[0], rows[1:]
    if len(header) <= 2:
        out.append(".TP")
        out += ["\\fI" + inline(c, plain=True) + "\\fR" for c in header if c] or ["\\&"]
    for row in body:
        out.append(".TP")
        first = inline(row[0]) if row and row[0] else "\\&"
        out.append("\\&" + first if first[0] in ".'" else first)
        rest = []
        for i, cell in enumerate(row[1:], start=1):
            if not cell:
                continue
            label = header[i] if i < len(header) and len(header) > 2 else ""
            value = inline(cell)
            rest.append(("\\fI" + inline(label, plain=True) + ":\\fR " if label else "") + value)
        for i, line in enumerate(rest):
            if i:
                out.append(".br")
            out += text_lines(line)
    out.append(".PP")


def code_block(lines, out):
    out += [".PP", ".RS 4", ".nf"]
    for line in lines:
        line = escape(line, code=True)
        out.append("\\&" + line if line[:1] in (".", "'") else line)
    out += [".fi", ".RE"]


def convert(markdown):
    lines = markdown.replace("\r", "").split("\n")
    body = []  # the page after the DESCRIPTION heading
    para = []

    def flush():
        if para:
            body.append(".PP")
            body.extend(text_lines(inline("\n".join(para))))
            para.clear()

    i = 0
    seen_title = False
    while i < len(lines):
        line = lines[i]
        fence = FENCE.match(line)
        if fence:
            flush()
            indent, mark = len(fence.group(1)), fence.group(2)
            block = []
            i += 1
            while i < len(lines) and not lines[i].strip().startswith(mark):
                block.append(lines[i][indent:] if lines[i][:indent].strip() == "" else lines[i])
                i += 1
            code_block(block, body)
            i += 1
            continue
        heading = HEADING.match(line)
        if heading:
            flush()
            level, title = len(heading.group(1)), inline(heading.group(2), plain=True)
            if level == 1 and not seen_title:
                seen_title = True
            elif level <= 2:
                body.append(".SH " + quoted(title.upper()))
            elif level == 3:
                body.append(".SS " + quoted(title))
            else:
                body += [".PP", "\\fB" + title + "\\fR"]
            i += 1
            continue
        if line.lstrip().startswith("|") and i + 1 < len(lines) and SEPARATOR.match(lines[i + 1]):
            flush()
            rows = [split_row(line)]
            i += 2
            while i < len(lines) and lines[i].lstrip().startswith("|"):
                rows.append(split_row(lines[i]))
                i += 1
            table(rows, body)
            continue
        item = ITEM.match(line)
        if item:
            flush()
            mark = "\\(bu" if item.group(2) in "-*+" else quoted(item.group(2))
            text = [item.group(3)]
            i += 1
            while i < len(lines) and lines[i].strip() and lines[i].startswith(" ") \
                    and not ITEM.match(lines[i]) and not FENCE.match(lines[i]):
                text.append(lines[i])
                i += 1
            body.append(".IP %s 4" % mark)
            body.extend(text_lines(inline("\n".join(text))))
            continue
        if line.startswith(">"):
            flush()
            quote = []
            while i < len(lines) and lines[i].startswith(">"):
                quote.append(lines[i][1:])
                i += 1
            body += [".RS 4", ".PP"] + text_lines(inline("\n".join(quote))) + [".RE"]
            continue
        if not line.strip() or re.match(r"^\s*([-*_])(\s*\1){2,}\s*$", line) or line.strip().startswith("<!--"):
            flush()
            i += 1
            continue
        para.append(line)
        i += 1
    flush()

    page = [
        ".\\\" Generated from docs/reference.md by tools/md2man.py; do not edit.",
        '.TH TORVEX 5 "" "torvex" "File Formats Manual"',
        ".nh",
        ".ad l",
        ".SH NAME",
        "torvex \\- the scenery source language of the torvex assembler",
        ".SH SYNOPSIS",
        ".IB name .scn",
        ".br",
        ".IB name .inc",
        ".br",
        ".IB name .mac",
        ".SH DESCRIPTION",
    ]
    if not body or body[0].startswith(".SH"):
        page += ["A scenery source is a text that \\fBtorvex\\fR assembles into one BGL file."]
    page[3:3] = fallbacks("\n".join(body))
    return "\n".join(page + body) + "\n"


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: md2man.py REFERENCE.md OUTPUT.5\n")
        return 2
    with open(argv[1], encoding="utf-8") as f:
        page = convert(f.read())
    with open(argv[2], "w", encoding="ascii") as f:
        f.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
