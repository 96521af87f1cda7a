#!/usr/bin/env python3
"""Puts the browser page together around what emscripten emits (app/web/CMakeLists.txt runs it).

    page.py content CONTENT_DIR OUT_DIR   the content's JSON files without their spacing
    page.py font FONT OUT_FONT            the font cut down to the letters the glyph atlas bakes
                                          (printable ASCII and Latin-1), with fonttools
    page.py finish DIST_DIR WEB_DIR       the page's own files stamped with the build, and a
                                          gzipped copy of each for static hosts
    page.py sizes DIST_DIR                each file's size, raw and gzipped, and the total

The build's stamp is a hash of every file the page loads: it versions their URLs, so a browser
keeps them for good, and it names the service worker's cache, so a new build replaces the old
one on the next visit.
"""

import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

EMITTED = ["ashgrove.js", "ashgrove.wasm", "ashgrove.data"]
VERSIONED = set(EMITTED)
OWN = ["index.html", "sw.js", "manifest.webmanifest"]
ICONS = "icons"
COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest")
# What engine/render/GlyphAtlas.cpp bakes; the outlines and advances of these letters are all
# it reads, so the cut font bakes the same atlas.
ATLAS_LETTERS = "U+0020-007E,U+00A0-00FF"


def fail(message):
    sys.exit("page.py: " + message)


def write_if_changed(path, data):
    """Leaves a file that already holds `data` untouched, so nothing after it rebuilds."""
    if os.path.isfile(path):
        with open(path, "rb") as f:
            if f.read() == data:
                return
    with open(path, "wb") as f:
        f.write(data)


def no_duplicates(file):
    def hook(pairs):
        seen = {}
        for key, value in pairs:
            if key in seen:
                fail("%s: the key \"%s\" appears twice in one object" % (file, key))
            seen[key] = value
        return seen

    return hook


def without_spacing(text):
    """The JSON text with the spacing between its tokens left out; every token stays as written,
    so numbers read back exactly as before."""
    out = []
    in_string = escaped = False
    for c in text:
        if in_string:
            out.append(c)
            if escaped:
                escaped = False
            elif c == "\\":
                escaped = True
            elif c == '"':
                in_string = False
        elif c == '"':
            in_string = True
            out.append(c)
        elif c not in " \t\r\n":
            out.append(c)
    return "".join(out)


def pack_content(source, out):
    written = set()
    for folder, _, names in os.walk(source):
        for name in sorted(names):
            if not name.endswith(".json"):
                continue
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, source)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            try:
                json.loads(text, object_pairs_hook=no_duplicates(relative))
            except json.JSONDecodeError as error:
                fail("%s: %s" % (relative, error))
            text = without_spacing(text)
            target = os.path.join(out, relative)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            write_if_changed(target, text.encode("utf-8"))
            written.add(os.path.normpath(target))
    for folder, _, names in os.walk(out):
        for name in names:
            path = os.path.normpath(os.path.join(folder, name))
            if path not in written:
                os.remove(path)


def cut_font(font, out):
    tool = shutil.which("pyftsubset")
    if not tool:
        fail("pyftsubset is missing (apt package fonttools): run scripts/deps")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    result = subprocess.run(
        [tool, font, "--unicodes=" + ATLAS_LETTERS, "--layout-features=", "--no-hinting",
         "--drop-tables+=FFTM", "--output-file=" + out],
        capture_output=True, text=True)
    if result.returncode != 0:
        fail("cutting %s: %s" % (font, result.stderr.strip()))


def build_stamp(dist, web):
    digest = hashlib.sha256()
    files = [os.path.join(dist, n) for n in EMITTED] + [os.path.join(web, n) for n in OWN]
    icon_dir = os.path.join(web, ICONS)
    files += [os.path.join(icon_dir, n) for n in sorted(os.listdir(icon_dir))]
    for path in files:
        if not os.path.isfile(path):
            fail("%s is missing" % path)
        digest.update(os.path.basename(path).encode() + b"\0")
        with open(path, "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    return digest.hexdigest()[:16]


def finish(dist, web):
    build = build_stamp(dist, web)
    icons = sorted(os.listdir(os.path.join(web, ICONS)))
    for name in icons:
        shutil.copyfile(os.path.join(web, ICONS, name), os.path.join(dist, name))
    shutil.copyfile(os.path.join(web, "manifest.webmanifest"),
                    os.path.join(dist, "manifest.webmanifest"))
    cached = ["index.html", "manifest.webmanifest"] + icons
    cached += ["%s?v=%s" % (name, build) for name in EMITTED]
    for name in ("index.html", "sw.js"):
        with open(os.path.join(web, name), encoding="utf-8") as f:
            text = f.read()
        if "@BUILD@" not in text:
            fail("%s has no @BUILD@ to stamp" % name)
        text = text.replace("@BUILD@", build).replace("@FILES@", json.dumps(cached))
        write_if_changed(os.path.join(dist, name), text.encode("utf-8"))

    for name in os.listdir(dist):
        path = os.path.join(dist, name)
        if name.endswith(".gz"):
            if not os.path.isfile(path[:-3]):
                os.remove(path)
            continue
        if name.endswith(COMPRESSED):
            with open(path, "rb") as f:
                data = gzip.compress(f.read(), compresslevel=9, mtime=0)
            write_if_changed(path + ".gz", data)
    print("page: build %s" % build)


def sizes(dist):
    raw = packed = 0
    for name in sorted(os.listdir(dist)):
        if name.endswith(".gz"):
            continue
        path = os.path.join(dist, name)
        size = os.path.getsize(path)
        gz = os.path.getsize(path + ".gz") if os.path.isfile(path + ".gz") else size
        raw += size
        packed += gz
        print("  %-22s %9d bytes, %9d gzipped" % (name, size, gz))
    print("  %-22s %9d bytes, %9d gzipped" % ("total", raw, packed))


def main(args):
    if len(args) == 3 and args[0] == "content":
        pack_content(args[1], args[2])
    elif len(args) == 3 and args[0] == "font":
        cut_font(args[1], args[2])
    elif len(args) == 3 and args[0] == "finish":
        finish(args[1], args[2])
    elif len(args) == 2 and args[0] == "sizes":
        sizes(args[1])
    else:
        fail("usage: page.py content CONTENT_DIR OUT_DIR | font FONT OUT_FONT | "
             "finish DIST_DIR WEB_DIR | sizes DIST_DIR")


if __name__ == "__main__":
    main(sys.argv[1:])
