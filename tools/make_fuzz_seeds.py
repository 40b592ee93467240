#!/usr/bin/env python3
"""Makes the seed corpora of the fuzz targets (fuzz/corpus/TARGET/) from the program itself.

The batch program makes small databases from the sample books, saves hit lists, exports them in
every method, writes a button bar and layouts; the files it writes are then cut into the pieces
each target reads (the record file's header and blocks, term-file blocks, packed occurrence
lists, hit-list files, natural and separated text). What only a user writes (import and print
formats, query forms, name formats, formulas, patterns) is taken from the sample files or written
here as a user would. Each seed is named by what it is, so a rerun gives the same names; run it
again after a change to a file format and check in what changed:

    python3 tools/make_fuzz_seeds.py [--program build/orvalion] [--out fuzz/corpus]

Regression inputs that a fuzzing run found (named regression-*) are left in place.
"""
import argparse
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAX_SEED = 4096  # CI's runs use -max_len=4096; a longer seed would be cut anyway
MAX_PER_TARGET = 24


class Seeds:
    def __init__(self, out):
        self.out = out
        self.made = {}

    def add(self, target, name, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        data = data[:MAX_SEED]
        kept = self.made.setdefault(target, {})
        if len(kept) >= MAX_PER_TARGET or data in kept.values():
            return
        kept[name] = data

    def write(self):
        for target, files in sorted(self.made.items()):
            folder = self.out / target
            folder.mkdir(parents=True, exist_ok=True)
            for old in folder.iterdir():
                if not old.name.startswith("regression-"):
                    old.unlink()
            for name, data in files.items():
                (folder / name).write_bytes(data)
            print(f"{target}: {len(files)} seeds, {sum(map(len, files.values()))} bytes")


class Program:
    """Runs the batch program in a home of its own, with its own settings directory."""

    def __init__(self, program, work):
        self.program = str(pathlib.Path(program).resolve())
        self.work = work
        self.home = work / "home"
        self.home.mkdir()
        for name in ("Orvalion.def", "stopword.lst", "books.prn"):
            shutil.copy(ROOT / "sample" / name, self.home / name)
        self.env = dict(os.environ, XDG_CONFIG_HOME=str(work / "config"), HOME=str(work))
        self.env.pop("qWin", None)

    def run(self, *steps, database=None, check=True):
        args = [self.program, "--batch"]
        for step in steps:
            args += ["-e", step]
        args.append(f"@{self.home}")
        if database:
            args.append(str(database))
        result = subprocess.run(args, cwd=self.work, env=self.env, capture_output=True,
                                text=True, stdin=subprocess.DEVNULL, timeout=120)
        if check and result.returncode != 0:
            sys.exit(f"the program failed ({result.returncode}) on {steps}:\n{result.stderr}")
        return result


def record_blocks(tex):
    """The record file's blocks in file order: (offset, bytes), found by their check words."""
    data = tex.read_bytes()
    offset, blocks = 64, []
    while offset + 8 <= len(data):
        check, length, entries = struct.unpack_from("<HIH", data, offset)
        size = length & 0x7FFFFFFF
        if check == offset & 0xFFFF and 9 <= size < 0xA00000 and 1 <= entries <= 161:
            blocks.append((offset, data[offset:offset + size], bool(length & 0x80000000)))
            offset += size
        else:
            offset += 1  # the stopword list stands between the header and the first block
    return blocks


def term_blocks(trm):
    """The term file's data blocks that hold entries (block 0 is the header)."""
    data = trm.read_bytes()
    size = struct.unpack_from("<H", data, 0)[0]
    blocks = []
    for start in range(size, len(data) - size + 1, size):
        block = data[start:start + size]
        if struct.unpack_from("<H", block, 4)[0] > 0:
            blocks.append(block)
    return blocks


def packed_lists(occ):
    """The packed record-number lists of the occurrence file's blocks."""
    data = occ.read_bytes()
    offset, lists = 0, []
    while offset + 8 <= len(data):
        capacity, used = struct.unpack_from("<II", data, offset)
        if capacity < 8 or offset + capacity > len(data):
            offset += 1
            continue
        if used & 0x80000000 and 8 < (used & 0x7FFFFFFF) <= capacity:
            lists.append(data[offset + 8:offset + (used & 0x7FFFFFFF)])
        offset += capacity
    return lists


def books(count, start=0):
    lines = (ROOT / "sample" / "books.tsv").read_text(encoding="utf-8").splitlines()
    return lines[start:start + count]


def make(program, seeds):
    work = program.work
    home = program.home
    tsv = work / "books.tsv"
    tsv.write_text("\n".join(books(24)) + "\n", encoding="utf-8")
    db = work / "books.tex"
    bar_steps = ['SetFlag(View, 0x1)',
                 'ModifyButton(0, 120, "Find(sea)", "Find the sea")',
                 'ModifyButton(3, 201, "Export(2, 1, 9, \\"\\", \\"out.txt\\", 0, 3) Beep", "Export")',
                 'ModifyButton(7, 0, "FieldDown FieldDown Insert(\\"x\\")", "")']
    # The bars exist before ModifyButton changes them; the program writes them again at the end.
    (work / "books.bar").write_bytes(b"")
    (home / "Orvalion.bar").write_bytes(b"!Next\r\n=FindAllRecords\r\n105\x7fFind(cat)\x7fcats\r\n")
    program.run(f"FileNew({db})",
                f'Import(8, "{tsv}", "", Book, "", 0)',
                "Find(sea [or] river)", f"HitListSave({work}/sea.hit)",
                "FindAllRecords", f"HitListSave({work}/all.hit)",
                "Find(Twain)", f"HitListSave({work}/twain.hit)",
                *bar_steps)
    # Exports of several lengths in every method; the separated target reads an odd first byte as
    # tab separated, an even one as comma separated.
    exports = []
    for first, last in ((1, 1), (1, 3), (2, 6), (5, 5), (7, 12), (3, 4)):
        for method, flags, ext in ((3, 0, "nat"), (3, 256, "scr"), (1, 0, "csv"), (2, 0, "tsv"),
                                   (1, 0x200, "std.csv"), (2, 0x200, "std.tsv")):
            out = work / f"r{first}-{last}.{ext}"
            exports.append(f'Export(4, {first}, {last}, "", "{out}", {flags}, {method})')
    program.run("FindAllRecords", *exports, database=db)

    # A database made by the natural import of one of those exports, and an empty one.
    natural_db = work / "natural.tex"
    program.run(f"FileNew({natural_db})", f'Import(1, "{work}/r2-6.nat", "", "", "", 0)')
    empty_db = work / "empty.tex"
    program.run(f"FileNew({empty_db})")
    # A deleted record leaves a free block behind.
    program.run("FindAllRecords", "RecordDelete", database=natural_db, check=False)
    # Layouts: a new one, and one edited and saved.
    program.run("LayoutNew(books)", database=db)
    program.run("LayoutOpen(books.lay)", "LayoutInsertItem('\"Note\" 8 104 96 16')",
                "LayoutMoveItem(1, 16, 16, 88)", "LayoutProps(2, 'Bold Font=Arial Points=12 Right')",
                "LayoutSaveAs(edited.lay)", database=db, check=False)
    # A search form, run once.
    form = ('; find books\n"Find books" 10 10 200 60\n"Title:" Title 5 5 40 12 50 5 100 12\n'
            '"Author:" Author 5 20 40 12 50 20 100 12\n"Pages:" Pages 5 35 40 12 50 35 100 12\n')
    (work / "books.frm").write_text(form, encoding="utf-8")
    program.run("Flike(books.frm, , , Sea)", database=db, check=False)

    for tex in (db, natural_db, empty_db):
        data = tex.read_bytes()
        seeds.add("header_fuzz", f"{tex.stem}-header", data[:64])
        seeds.add("header_fuzz", f"{tex.stem}-header-and-stopwords", data[:160])
        for offset, block, free in record_blocks(tex)[:8]:
            seeds.add("record_decoder_fuzz", f"{tex.stem}-{'free' if free else 'record'}-{offset}",
                      block)
        for i, block in enumerate(term_blocks(tex.with_suffix(".trm"))[:6]):
            seeds.add("index_block_fuzz", f"{tex.stem}-term-block-{i}", block)
        for i, packed in enumerate(packed_lists(tex.with_suffix(".occ"))[:8]):
            seeds.add("packed_list_fuzz", f"{tex.stem}-occurrences-{i}", packed)
    # A header whose password is set.
    locked = work / "locked.tex"
    program.run(f"FileNew({locked})", "FilePassword(\"\", secret, 1)", check=False)
    if locked.exists():
        seeds.add("header_fuzz", "password-header", locked.read_bytes()[:64])

    for name in ("sea", "all", "twain"):
        hit = (work / f"{name}.hit").read_bytes()
        # The target puts its own database path before an input whose first byte is odd.
        seeds.add("hit_file_fuzz", f"{name}-hits", b"\x01" + hit[260:])
        seeds.add("hit_file_fuzz", f"{name}-hits-other-database", b"\x00" + hit[1:])
    kept = db.with_suffix(".hit")
    if kept.exists():
        seeds.add("hit_file_fuzz", "kept-hits", b"\x01" + kept.read_bytes()[260:])
    # Marked records and a list sorted by contents.
    program.run("FindAllRecords", "RecordMark", "Next", "Next", "RecordMark",
                f"HitListSave({work}/marked.hit)", "Sort(Title)",
                f"HitListSave({work}/sorted.hit)", database=db, check=False)
    for name in ("marked", "sorted"):
        if (work / f"{name}.hit").exists():
            seeds.add("hit_file_fuzz", f"{name}-hits",
                      b"\x01" + (work / f"{name}.hit").read_bytes()[260:])

    for path in sorted(work.glob("r*-*.*")):
        data = path.read_bytes()
        kind = path.name.split(".", 1)[1]
        if kind in ("nat", "scr"):
            # An odd first byte asks the natural target for the scrambled reading.
            seeds.add("natural_reader_fuzz", path.name, data)
        else:
            tab = kind.endswith("tsv")
            if bool(data[:1] and data[0] & 1) == tab:
                seeds.add("separated_import_fuzz", path.name, data)
        if path.name.startswith(("r1-3.", "r7-12.")):
            seeds.add("text_source_fuzz", path.name, data)
    seeds.add("text_source_fuzz", "books.tsv", tsv.read_bytes()[:2048])
    if shutil.which("mscompress"):
        for name in ("r1-3.nat", "r2-6.csv"):
            subprocess.run(["mscompress", str(work / name)], check=True, capture_output=True)
            seeds.add("text_source_fuzz", f"{name}-szdd", (work / (name + "_")).read_bytes())

    bar = db.with_suffix(".bar")
    if bar.exists():
        seeds.add("button_bar_fuzz", "books-bar", bar.read_bytes())
    seeds.add("button_bar_fuzz", "global-bar", (home / "Orvalion.bar").read_bytes())
    for lay in sorted(work.glob("*.lay")):
        seeds.add("layout_file_fuzz", lay.name, lay.read_bytes())

    seeds.add("query_form_fuzz", "books.frm", form)
    seeds.add("query_form_fuzz", "books-with-saved-answers.frm",
              form + "Sea=Title,sea\nLong=Pages,>400\n")

    seeds.add("print_format_fuzz", "books.prn", (ROOT / "sample" / "books.prn").read_bytes())


def dbf_seeds(work, seeds):
    """dBASE tables written by shapelib's tools, an independent writer."""
    if not (shutil.which("dbfcreate") and shutil.which("dbfadd")):
        print("dbfcreate and dbfadd missing: no dbf seeds made (apt-get install shapelib)")
        return
    rows = [line.split("\t") for line in books(8)]
    for name, fields, pick in (
            ("books", ["-s", "Title", "40", "-s", "Author", "30", "-n", "Pages", "5", "0",
                       "-n", "Price", "8", "2"], lambda r: [r[0][:40], r[1][:30], r[3], r[4]]),
            ("titles", ["-s", "Title", "60"], lambda r: [r[0]])):
        table = work / f"{name}.dbf"
        subprocess.run(["dbfcreate", str(table), *fields], check=True, capture_output=True)
        for row in rows:
            subprocess.run(["dbfadd", str(table), *pick(row)], check=True, capture_output=True)
        data = table.read_bytes()
        # The target reads the first half of an input as the table, the rest as its memo file.
        seeds.add("dbf_reader_fuzz", f"{name}-dbf", data + b"\0" * len(data))


def text_seeds(seeds):
    """What a user writes: import formats and their sources, patterns, formulas, name formats."""
    rows = books(6)
    tagged_source = "".join(
        f"TY  - BOOK\nTI  - {r.split(chr(9))[0]}\nAU  - {r.split(chr(9))[1]}\n"
        f"PY  - {r.split(chr(9))[2]}\nER  -\n\n" for r in rows[:3])
    formats = {
        "tagged": (":Book=^ER  -\nTitle=^TI  - \nAuthor=^AU  - \nPublished=^PY  - \n"
                   "@Name=^ID  - \n=^[A-Z][A-Z0-9]  - \n", tagged_source, 1),
        "untagged": (":Book\nTitle=\\s/\\s\nAuthor=\\s(\nPublished=)$\n",
                     "".join(f"{r.split(chr(9))[0]} / {r.split(chr(9))[1]} ({r.split(chr(9))[2]})\n"
                             for r in rows), 0),
        "tagged-bad-pattern": (":Book=^ER  -\nTitle=^TI  - \nAuthor=^AU  - [\nPublished=*PY\n",
                            tagged_source, 1),
    }
    for name, (fmt, source, method) in formats.items():
        data = fmt.encode() + b"\0" + source.encode()
        # The last byte's low bit chooses the tagged reading: a tagged source ends in "ER  -".
        if method:
            data = data.rstrip(b"\n")
        assert bool(data[-1] & 1) == bool(method), name
        seeds.add("import_format_fuzz", name, data)
    for name, pattern, line in (
            ("tag", "^TI  - ", "TI  - Moby-Dick"),
            ("any-tag", "^[A-Z][A-Z0-9]  - ", "AU  - Herman Melville"),
            ("end", "^ER  -", "ER  -"),
            ("blank", "^$", ""),
            ("digits", "[0-9][0-9]*/[0-9]*", "10/18/1851"),
            ("star", "a*b", "aaab"),
            ("class", "[^ ]* ", rows[0].split("\t")[1])):
        seeds.add("import_pattern_fuzz", name, f"{pattern}\n{line}")
    for name, formula in (
            ("product", "Price*Qty"), ("text", 'Ucase(Title)+" "+Total+Glossary("a")'),
            ("left", "Left(Title,1)+Later"), ("divide", "1/0"), ("at", "{@Recno}: {@Position}"),
            ("braced", "{Title} {Author[2]}"), ("nested", "((1+2)*(3-4))/5"),
            ("compare", 'If(Pages>400, "long", "short")'), ("date", "(date)<1/1/1850"),
            ("number", "12.50+$3.25"), ("occurrence", "Author[3]+Author[1]")):
        seeds.add("expression_fuzz", name, formula)
    authors = [r.split("\t")[1] for r in rows]
    for name, fmt in (("initials-first", "S.S. SMITH, J.J. JONES and B.B. BROWN"),
                      ("surname-first", "Authors=Smith SS, Jones JJ and Brown BB"),
                      ("short", "Smith, S.")):
        seeds.add("name_format_fuzz", name, fmt + "\n" + "; ".join(authors[:3]))
        seeds.add("name_format_fuzz", name + "-one", fmt + "\n" + authors[4])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default=str(ROOT / "build" / "orvalion"))
    parser.add_argument("--out", default=str(ROOT / "fuzz" / "corpus"))
    args = parser.parse_args()
    if not os.access(args.program, os.X_OK):
        sys.exit(f"{args.program}: build the program first (cmake --build build --target orvalion)")
    seeds = Seeds(pathlib.Path(args.out))
    with tempfile.TemporaryDirectory(prefix="orvalion-seeds-") as tmp:
        work = pathlib.Path(tmp)
        make(Program(args.program, work), seeds)
        dbf_seeds(work, seeds)
    text_seeds(seeds)
    seeds.write()


if __name__ == "__main__":
    main()
