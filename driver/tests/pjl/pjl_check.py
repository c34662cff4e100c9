#!/usr/bin/python3
"""Checks the PJL framing of a print job as the printer reads it.

Rules checked:
  - the job starts with a universal exit and "@PJL";
  - every PJL line ends in a single line feed, no carriage return, and
    starts with "@PJL";
  - every other universal exit is followed by a line feed;
  - each page is one language line, its data and "\\n" + universal exit;
  - a FILENAME line names the page that follows it, once per name; each
    REFERNAME names a stored page and is followed by a language line and a
    universal exit with nothing between them.

Prints a JSON summary on stdout; errors go to stderr and make the exit
status 1. Options compare the summary with what the job must hold.
"""
import argparse
import json
import re
import sys

UEL = b"\x1b%-12345X"
LANG = re.compile(rb"@PJL ENTER LANGUAGE = ([A-Z0-9]+)\n")
NAME = re.compile(rb'@PJL SET (FILENAME|REFERNAME) = "([^"\n]*)"\n')


class Job:
    def __init__(self, data):
        self.data = data
        self.pos = 0
        self.errors = []
        self.header = []
        self.pages = []       # [language, page data length, stored name or None]
        self.references = {}  # name -> count
        self.stored = {}      # name -> count

    def error(self, text):
        self.errors.append("at byte %d: %s" % (self.pos, text))

    def line(self):
        """The next line up to its line feed, or None at a problem."""
        end = self.data.find(b"\n", self.pos)
        if end < 0:
            self.error("line without a line feed")
            return None
        text = self.data[self.pos:end + 1]
        if b"\r" in text:
            self.error("carriage return in %r" % text)
        if not text.startswith(b"@PJL"):
            self.error("not a PJL line: %r" % text[:40])
        for b in text[:-1]:
            if b < 0x20 or b == 0x7F:
                self.error("control byte 0x%02x in %r" % (b, text))
                break
        self.pos = end + 1
        return text

    def run(self):
        if not self.data.startswith(UEL + b"@PJL\n"):
            self.error("the job does not start with a universal exit and @PJL")
            return
        self.pos = len(UEL) + len(b"@PJL\n")
        pending_name = None
        while self.pos < len(self.data):
            if self.data.startswith(UEL, self.pos):
                self.error("universal exit outside a page")
                return
            text = self.line()
            if text is None:
                return
            m = NAME.fullmatch(text)
            if m:
                kind, name = m.group(1).decode(), m.group(2).decode()
                if kind == "FILENAME":
                    if pending_name is not None:
                        self.error("two FILENAME lines for one page")
                    pending_name = name
                    self.stored[name] = self.stored.get(name, 0) + 1
                    if self.stored[name] > 1:
                        self.error("page name %s stored twice" % name)
                else:
                    if name not in self.stored:
                        self.error("REFERNAME %s names no stored page" % name)
                    self.references[name] = self.references.get(name, 0) + 1
                    lang = self.line()
                    if lang is None or not LANG.fullmatch(lang):
                        self.error("REFERNAME not followed by a language line")
                        return
                    if not self.data.startswith(UEL + b"\n", self.pos):
                        self.error("reference copy: something between language line and universal exit")
                        return
                    self.pos += len(UEL) + 1
                continue
            m = LANG.fullmatch(text)
            if m:
                end = self.data.find(b"\n" + UEL, self.pos)
                if end < 0:
                    self.error("page data without a universal exit")
                    return
                after = end + 1 + len(UEL)
                if self.data[after:after + 1] != b"\n":
                    self.error("universal exit after a page not followed by a line feed")
                    return
                self.pages.append([m.group(1).decode(), end - self.pos, pending_name])
                pending_name = None
                self.pos = after + 1
                continue
            if self.pages:
                if not text.startswith(b"@PJL SET FILENAME") and not text.startswith(b"@PJL EOJ"):
                    self.error("header line among the pages: %r" % text)
            self.header.append(text.decode("latin-1"))
        if pending_name is not None:
            self.error("FILENAME without a page")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("job")
    ap.add_argument("--pages", type=int)
    ap.add_argument("--language")
    ap.add_argument("--copies", type=int, help="each stored page has copies - 1 references")
    ap.add_argument("--stored", type=int, help="number of FILENAME lines")
    ap.add_argument("--eoj", type=int, help="number of EOJ lines")
    args = ap.parse_args()
    with open(args.job, "rb") as f:
        job = Job(f.read())
    job.run()
    eoj = [h for h in job.header if h.startswith("@PJL EOJ")]
    if args.pages is not None and len(job.pages) != args.pages:
        job.error("%d pages, expected %d" % (len(job.pages), args.pages))
    if args.language is not None:
        for p in job.pages:
            if p[0] != args.language:
                job.error("language %s, expected %s" % (p[0], args.language))
    if args.stored is not None and len(job.stored) != args.stored:
        job.error("%d FILENAME lines, expected %d" % (len(job.stored), args.stored))
    if args.copies is not None:
        for name in job.stored:
            if job.references.get(name, 0) != args.copies - 1:
                job.error("page %s has %d references, expected %d" % (name, job.references.get(name, 0), args.copies - 1))
    if args.eoj is not None and len(eoj) != args.eoj:
        job.error("%d EOJ lines, expected %d" % (len(eoj), args.eoj))
    summary = {
        "header": job.header,
        "pages": [{"language": p[0], "bytes": p[1], "name": p[2]} for p in job.pages],
        "stored": sorted(job.stored),
        "references": sum(job.references.values()),
        "eoj": len(eoj),
    }
    print(json.dumps(summary))
    for e in job.errors:
        print(e, file=sys.stderr)
    return 1 if job.errors else 0


if __name__ == "__main__":
    sys.exit(main())
