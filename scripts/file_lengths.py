#!/usr/bin/env python3
"""Reports the source files of framework/, skin/, modules/ and host/ that have
450 lines or more and do not say why in their first comment. Usage:
file_lengths.py FILE...  (paths from the repository root; other files given
are not checked)

A file's first comment is the run of // lines, or the /* */ block, that the
file begins with; it says why the file is longer in the words "450 lines
because" ("The file is over 450 lines because ..."), which may run over a
line break. Whether the reason holds is the reader's to judge. Prints one line
per file (file: N lines: rule) and exits 1 when there is any."""
import re
import sys

LIMIT = 450
KEPT_SHORT = re.compile(r"^(framework|skin|modules|host)/")
REASON = re.compile(r"\b450 lines because\b")


def first_comment(lines):
    """The words of the comment that the file begins with, one space between
    each two whatever line breaks the comment has; "" when it has none."""
    text = []
    if lines and lines[0].lstrip().startswith("/*"):
        for line in lines:
            text.append(line.split("*/")[0].lstrip().lstrip("/*"))
            if "*/" in line:
                break
    else:
        for line in lines:
            if not line.lstrip().startswith("//"):
                break
            text.append(line.lstrip()[2:])
    return " ".join(" ".join(text).split())


def main():
    failures = 0
    for path in sys.argv[1:]:
        if not KEPT_SHORT.match(path):
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            lines = source.read().splitlines()
        if len(lines) < LIMIT or REASON.search(first_comment(lines)):
            continue
        print(f"{path}: {len(lines)} lines: a file here is kept under {LIMIT} lines, "
              f"or its first comment says why it is longer")
        failures += 1
    if failures:
        print()
        print(f"Keep such a file under {LIMIT} lines: split it where it has parts that stand on")
        print("their own, or say in its first comment why they belong together (\"The file is")
        print(f"over {LIMIT} lines because ...\"). The rule is in docs/working-on-the-code.md.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
