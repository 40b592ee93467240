#!/usr/bin/env python3
"""Build deterministic benchmark corpora from Debian-packaged text.

Sources (Debian packages): dict-foldoc, fortunes, dict-gcide.
  small : FOLDOC entries + all fortunes (~27,000 records)
  large : GCIDE dictionary entries (~126,000 records)
  xl    : large repeated 4x; copies 2..4 get deterministic word substitutions
          (~505,000 records)
  max   : the same recipe with 9 copies, cut at 1,024,000 records: the most
          records a database holds

Each corpus NAME is written twice, with identical words:
  NAME.txt  'simple' form: one record = block of non-empty lines, records
            separated by exactly one empty line (what xapian's simpleindex
            reads on stdin). First line of a record is its title.
  NAME.tsv  one record per line: Title<TAB>Body, Body = the remaining lines
            joined with single spaces. No tabs inside values.
  NAME.stats.json  record count, bytes, word counts, sha256 of both files.

Usage: make_corpus.py [--out DIR] [small] [large] [xl] [max]   (default: small large)
Python 3 standard library only.
"""
import argparse
import gzip
import hashlib
import itertools
import json
import os
import re
import sys
import zlib
from collections import Counter

DICTD = "/usr/share/dictd"
FORTUNES = "/usr/share/games/fortunes"
B64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

OVERSTRIKE = re.compile(r".\x08")
CONTROL = re.compile(r"[\x00-\x08\x0a-\x1f\x7f]")
SPACES = re.compile(r"[ \t\r\f\v\u00a0\u2028\u2029\u0085]+")
WORD = re.compile(r"[^\W_]+")          # Unicode letter/digit runs


def b64num(s):
    v = 0
    for c in s:
        v = v * 64 + B64.index(c)
    return v


def decode_line(raw):
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("cp1252", errors="replace")


def clean_line(s):
    while "\x08" in s:
        t = OVERSTRIKE.sub("", s)
        if t == s:
            s = s.replace("\x08", "")
            break
        s = t
    s = s.replace("\t", " ")
    s = CONTROL.sub("", s)
    s = SPACES.sub(" ", s)
    return s.strip()


def clean_lines(raw_lines):
    out = []
    for ln in raw_lines:
        c = clean_line(ln)
        if c:
            out.append(c)
    return out


def dictd_blocks(name):
    """Distinct (offset,length) blocks of a dictd database, in file order."""
    data = gzip.open(os.path.join(DICTD, name + ".dict.dz")).read()
    seen = {}
    with open(os.path.join(DICTD, name + ".index"), "rb") as f:
        for raw in f:
            parts = decode_line(raw.rstrip(b"\n")).split("\t")
            if len(parts) < 3:
                continue
            key = (b64num(parts[1]), b64num(parts[2]))
            seen.setdefault(key, parts[0])
    for (off, ln), head in sorted(seen.items()):
        if head.startswith("00-"):          # database info pseudo-entries
            continue
        yield head, [decode_line(x) for x in data[off:off + ln].split(b"\n")]


def foldoc_records():
    for _head, lines in dictd_blocks("foldoc"):
        lines = clean_lines(lines)
        if lines:
            yield lines[0], lines[1:]


GCIDE_HEAD = re.compile(r"^(.*?)\s*\\")


def gcide_records():
    for head, lines in dictd_blocks("gcide"):
        lines = clean_lines(lines)
        if not lines:
            continue
        m = GCIDE_HEAD.match(lines[0])
        if m and m.group(1).strip():
            yield m.group(1).strip(), lines        # headword + whole entry
        else:                                       # fragment: use index headword
            yield clean_line(head) or lines[0], lines


def fortune_records():
    names = sorted(n for n in os.listdir(FORTUNES)
                   if "." not in n
                   and os.path.isfile(os.path.join(FORTUNES, n))
                   and not os.path.islink(os.path.join(FORTUNES, n)))
    for n in names:
        with open(os.path.join(FORTUNES, n), "rb") as f:
            raw = f.read()
        cur = []
        for ln in raw.split(b"\n") + [b"%"]:
            if ln.rstrip(b"\r") == b"%":
                lines = clean_lines(cur)
                if lines:
                    yield lines[0], lines[1:]
                cur = []
            else:
                cur.append(decode_line(ln))


# ---------------------------------------------------------------- xl variant
ALPHA = re.compile(r"[A-Za-z]+")
SUFFIX = ["ra", "lo", "mi", "ne", "tu"]


def make_substitutions(records, copies):
    """Per copy k>=1: a bijection on lower-case ASCII words that only swaps
    words of similar corpus frequency (buckets of 8 consecutive ranks,
    rotated by k), and hapax words get a copy-specific suffix so that the
    vocabulary grows a little with each copy.  Fully deterministic."""
    freq = Counter()
    for title, body in records:
        for ln in [title] + body:
            freq.update(w.lower() for w in ALPHA.findall(ln))
    ranked = sorted(freq, key=lambda w: (-freq[w], w))
    maps = []
    for k in range(1, copies):
        m = {}
        for i in range(0, len(ranked), 8):
            bucket = ranked[i:i + 8]
            bucket.sort(key=lambda w: zlib.crc32(("%d:%s" % (k, w)).encode()))
            r = k % len(bucket)
            for j, w in enumerate(bucket):
                m[w] = bucket[(j + r) % len(bucket)]
        for w, c in freq.items():
            if c == 1:
                m[w] = w + SUFFIX[(k - 1) % len(SUFFIX)]
        maps.append(m)
    return maps


def substitute(line, m):
    def rep(mo):
        w = mo.group(0)
        r = m.get(w.lower(), w)
        if w.isupper() and len(w) > 1:
            return r.upper()
        if w[0].isupper():
            return r[0].upper() + r[1:]
        return r
    return ALPHA.sub(rep, line)


MAX_RECORDS = 1024000  # the record limit of a database


def xl_records(base, copies=4):
    base = list(base)
    for t, b in base:
        yield t, b
    for m in make_substitutions(base, copies):
        for t, b in base:
            yield substitute(t, m), [substitute(x, m) for x in b]


# ---------------------------------------------------------------- output
def write_corpus(name, records, outdir):
    txt_path = os.path.join(outdir, name + ".txt")
    tsv_path = os.path.join(outdir, name + ".tsv")
    n = 0
    words = Counter()
    nwords = 0
    ws_words = 0
    with open(txt_path, "w", encoding="utf-8", newline="\n") as txt, \
            open(tsv_path, "w", encoding="utf-8", newline="\n") as tsv:
        for title, body in records:
            assert title and "\t" not in title and "\n" not in title
            assert all(x and "\t" not in x and "\n" not in x for x in body)
            if n:
                txt.write("\n")
            txt.write(title + "\n")
            for x in body:
                txt.write(x + "\n")
            tsv.write(title + "\t" + " ".join(body) + "\n")
            for x in [title] + body:
                toks = WORD.findall(x.lower())
                nwords += len(toks)
                words.update(toks)
                ws_words += len(x.split())
            n += 1

    def sha(p):
        h = hashlib.sha256()
        with open(p, "rb") as f:
            for chunk in iter(lambda: f.read(1 << 20), b""):
                h.update(chunk)
        return h.hexdigest()

    stats = {
        "corpus": name,
        "records": n,
        "txt_bytes": os.path.getsize(txt_path),
        "tsv_bytes": os.path.getsize(tsv_path),
        "alnum_tokens": nwords,
        "whitespace_words": ws_words,
        "distinct_words": len(words),
        "txt_sha256": sha(txt_path),
        "tsv_sha256": sha(tsv_path),
    }
    with open(os.path.join(outdir, name + ".stats.json"), "w") as f:
        json.dump(stats, f, indent=1)
        f.write("\n")
    return stats


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=os.environ.get("BENCH_CORPUS", "/tmp/corpus"))
    ap.add_argument("names", nargs="*", default=["small", "large"],
                    choices=["small", "large", "xl", "max"])
    a = ap.parse_args()
    os.makedirs(a.out, exist_ok=True)
    for name in a.names:
        if name == "small":
            recs = list(foldoc_records()) + list(fortune_records())
        elif name == "large":
            recs = gcide_records()
        elif name == "xl":
            recs = xl_records(gcide_records())
        else:
            recs = itertools.islice(xl_records(gcide_records(), copies=9), MAX_RECORDS)
        s = write_corpus(name, recs, a.out)
        print("%-5s records=%d txt_bytes=%d tsv_bytes=%d tokens=%d "
              "wc_words=%d distinct_words=%d" % (
                  name, s["records"], s["txt_bytes"], s["tsv_bytes"],
                  s["alnum_tokens"], s["whitespace_words"],
                  s["distinct_words"]))
        sys.stdout.flush()


if __name__ == "__main__":
    main()
