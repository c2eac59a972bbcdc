#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into tests/fuzz/corpus/.

Small valid files of every kind the readers take, plus a few broken ones.
PNG files are built here byte by byte (zlib only); JPEG files come from
cjpeg and jpegtran (package libjpeg-turbo-progs) when they are present.
Run again only to change the seeds; the files are kept in git."""
import os
import shutil
import struct
import subprocess
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "fuzz", "corpus")


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(width, height, depth, color, rows=None, interlace=0, extra=b"", plte=None):
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[color]
    row_bytes = (width * channels * depth + 7) // 8
    if rows is None:
        rows = []
        for y in range(height):
            rows.append(bytes(((x * 37 + y * 11) & 0xFF) for x in range(row_bytes)))
    raw = b"".join(b"\x00" + r for r in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color, 0, 0, interlace))
    if plte is not None:
        out += chunk(b"PLTE", plte)
    out += extra
    out += chunk(b"IDAT", zlib.compress(raw, 9))
    out += chunk(b"IEND", b"")
    return out


def write(folder, name, data):
    path = os.path.join(ROOT, folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), "wb") as f:
        f.write(data)


def png_seeds():
    pal = bytes([255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255])
    write("png", "rgb8.png", png(5, 3, 8, 2))
    write("png", "rgb8-interlaced.png", png(9, 7, 8, 2, interlace=1))
    write("png", "rgba8.png", png(4, 4, 8, 6))
    write("png", "grey1.png", png(9, 2, 1, 0))
    write("png", "grey2.png", png(5, 2, 2, 0))
    write("png", "grey4.png", png(3, 3, 4, 0))
    write("png", "grey8.png", png(3, 3, 8, 0))
    write("png", "grey16.png", png(2, 2, 16, 0))
    write("png", "greyalpha8.png", png(2, 2, 8, 4))
    write("png", "palette2.png", png(6, 2, 2, 3, plte=pal))
    write("png", "palette8-short.png", png(4, 2, 8, 3, plte=pal))
    write("png", "palette-trns.png", png(4, 2, 8, 3, plte=pal, extra=chunk(b"tRNS", b"\x00\x80")))
    write("png", "rgb-1x1.png", png(1, 1, 8, 2))
    write("png", "rgb-1x9.png", png(1, 9, 8, 2))
    write("png", "rgb16.png", png(2, 2, 16, 2))
    good = png(5, 3, 8, 2)
    write("png", "truncated.png", good[: len(good) - 20])
    bad_crc = bytearray(good)
    bad_crc[29] ^= 0xFF  # inside the IHDR CRC
    write("png", "bad-crc.png", bytes(bad_crc))
    write("png", "huge-header.png", png(100000, 100000, 8, 2, rows=[b""]))
    write("png", "signature-only.png", b"\x89PNG\r\n\x1a\n")


def jpeg_seeds():
    cjpeg = shutil.which("cjpeg")
    jpegtran = shutil.which("jpegtran")
    if not cjpeg:
        print("cjpeg not found: no JPEG seeds", file=sys.stderr)
        return
    tmp = os.path.join(ROOT, "..", "seed.ppm")
    w, h = 19, 13
    pixels = bytes(((x * 13 + y * 7 + c * 50) & 0xFF) for y in range(h) for x in range(w) for c in range(3))
    with open(tmp, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (w, h) + pixels)
    variants = {
        "baseline.jpg": ["-quality", "50"],
        "progressive.jpg": ["-progressive", "-quality", "40"],
        "grey.jpg": ["-grayscale", "-quality", "40"],
        "restart.jpg": ["-restart", "1", "-quality", "40"],
        "sample411.jpg": ["-sample", "2x2,1x1,1x1", "-quality", "30"],
        "arithmetic.jpg": ["-arithmetic", "-quality", "30"],
        "optimized.jpg": ["-optimize", "-quality", "30"],
        "rgb.jpg": ["-rgb", "-quality", "30"],
    }
    for name, args in variants.items():
        data = subprocess.run([cjpeg] + args + [tmp], check=True, capture_output=True).stdout
        write("jpeg", name, data)
    os.remove(tmp)
    base = open(os.path.join(ROOT, "jpeg", "baseline.jpg"), "rb").read()
    write("jpeg", "truncated.jpg", base[: len(base) // 2])
    write("jpeg", "header-only.jpg", base[:200])
    # The frame header's height and width set to 65500.
    sof = base.find(b"\xff\xc0")
    if sof > 0:
        huge = bytearray(base)
        huge[sof + 5: sof + 9] = struct.pack(">HH", 65500, 65500)
        write("jpeg", "huge-size.jpg", bytes(huge))
    write("jpeg", "not-a-jpeg.jpg", b"This is plain text, not a picture.\n")


def ini_seeds():
    write("ini", "settings.ini", b"[General]\r\nBGColor=16777215\r\nHeight=50\r\nHeightUnit=1\r\n"
          b"AlphaBegin=40\r\nAlphaEnd=0\r\nDistance=2\r\nBlurMode=0\r\nOutputMode=0\r\nJpegQuality=90\r\n")
    write("ini", "sections.ini", b"; comment\n[Other]\nHeight=3\n\n[general]\n  height = 0x10 \n"
          b"Distance=-5\n[General]\nAlphaEnd=99999999999\n\0Other\0Key\0value\r\nline")
    write("ini", "bom.ini", b"\xef\xbb\xbf[General]\nJpegQuality=\"77\"\nOutputMode=0b10\0\0Name\0a=b")
    write("ini", "garbage.ini", b"[Gen\nHeight\n=5\n[]\n=\n\r\r\n[General\nBlurMode=+1x\0[x]\0;k\0v")
    write("ini", "empty.ini", b"")


def outname_seeds():
    for i, name in enumerate([b"/home/u/Photos/beach.JPG", b"D:\\Photos\\IMG.001.png", b"my.photos/sea.jpeg",
                              b"/.png", b"a//b.png", b"..png", b"/tmp/\xe5\x86\x99\xe7\x9c\x9f one.jpg",
                              b"-name.png", b"x.png/", b"/"]):
        write("outname", "name%02d" % i, bytes([i % 16]) + name)


if __name__ == "__main__":
    png_seeds()
    jpeg_seeds()
    ini_seeds()
    outname_seeds()
