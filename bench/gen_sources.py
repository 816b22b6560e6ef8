#!/usr/bin/env python3
"""Writes the benchmark sources: a realistic scenery source of about SIZE MB
(radio aids, markers, landing aids, ATIS, synthetic scenery, a menu, dynamic
and area-16 blocks, and about 350 area blocks per MB of visual scenery) and a
`.byte` assembler source with the same size and the same number of lines.

usage: gen_sources.py SIZE_MB out.scn out.s
"""
import sys


def nav_part(out):
    out.append("; generated benchmark scenery\n")
    out.append("HEADER( 1 N48 N46 E10 E8 )\n")
    out.append("LATRANGE( N46 N48 )\n")
    out.append("COPYRIGHT( generated benchmark scenery )\n\n")
    for i in range(120):
        lat, lon = 46 + i % 2, 8 + i % 2
        out.append("VOR( %d.%02d 1 1F %d V%02d VOR_station_%d N%d:%02d:%02d E%d:%02d 400 2 )\n"
                   % (108 + i % 9, (i * 5) % 100, i % 360, i % 100, i, lat, i % 60, i % 50, lon, (i * 7) % 60))
    for i in range(40):
        out.append("ILS( %d.%02d 1 1F %d I%02d ILS_runway_%d N47:%02d E8:%02d 100 2\n"
                   "     N47:%02d:05 E8:%02d:50 1400 3 )\n" % (108 + i % 3, (i * 10 + 10) % 100, (i * 9) % 360, i, i,
                                                          i % 60, (i * 3) % 60, i % 60, (i * 3) % 60))
    for i in range(120):
        out.append("NDB( %d.5 1 N%d NDB_beacon_%d N46:%02d E9:%02d 150 )\n" % (200 + i, i, i, i % 60, (i * 11) % 60))
    for i in range(30):
        out.append("OM( N47:%02d E8:42 1400 )\nMM( N47:%02d E8:36 1400 )\nIM( N47:%02d E8:35 1400 )\n"
                   % (i % 60, i % 60, i % 60))
        out.append("LANDME( N47:%02d E9:00 1350.5 27L N47:%02d:10 E9:01 1350.25 9R runway_%d )\n" % (i % 60, i % 60, i))
    for i in range(20):
        out.append("ATIS( 7 N47:%02d E8:33 118.%02d 9 27L 36R 18C field_information_%d )\n" % (i, i * 3, i))
    for g in range(1, 7):
        out.append("SYNTH %d %d\n" % (g, g + 2))
        for b in range(6):
            out.append("BLOCK %d %X %X %X %d.5\n" % (b + 1, b + 2, b + 3, b + 4, b))
    out.append("MENU( Benchmark_fields )\n")
    for i in range(12):
        out.append("MENUENTRY( N47:%02d E8:33 1400 270 118.30 121.9 0 110.30 0 Field_%d {main} )\n" % (i, i))
    for i in range(10):
        out.append("AREA16( N46:58 N47:02 E9:03 E8:57 )\n"
                   "    REFPOINT( 2 :e16_%d 2.0 N47:00 E9:00 H= 1350 V1= 3 )\n"
                   "    JUMP( :e16_%d )\n    RETURN\n:e16_%d\nEND16\n" % (i, i, i))
    for i in range(10):
        out.append("AREA15( N47:31 N47:29 E8:34 E8:32 & )\n    HEADING( %d )\n"
                   "    MOVEX( 10 20 )\n    EXIT\nEND15\n" % (i * 10))
    out.append("\n")


def area_block(i):
    lat, lon = i % 60, (i * 7) % 60
    lines = ["; area block %d: apron, hangars and taxiway lights\n" % i,
             "AREA( 5 N47:%02d E8:%02d 40 )\n" % (lat, lon),
             "    REFPOINT( 2 :end%d 1.0 N47:%02d E8:%02d E= 430 )\n" % (i, lat, lon),
             "    POINTS( 0    ; the four corners of the apron\n"]
    for k in range(12):
        lines.append("        %d %d %d   ; corner %d\n" % (k * 10, (k * k * 3) % 40, (k * k * 7) % 90, k))
    lines.append("    )\n")
    lines.append("    SURFACECOLOR( 4 F0 )\n")
    for k in range(17):
        lines.append("    POLY( A %d %d %d %d )\n" % (k % 12, (k + 1) % 12, (k + 2) % 12, (k + 3) % 12))
    lines.append("    JUMP( :skip%d )\n" % i)
    for k in range(24):
        lines.append("    DBX( %02X %02X %02X %02X %02X %02X %02X %02X )\n" % (k, i % 256, (k * 3) % 256, 7, k, 1, 2, 3))
    lines.append(":skip%d\n" % i)
    lines.append("    LINECOLOR( 4 2F )\n")
    for k in range(10):
        lines.append("    ; taxiway light %d, apron edge\n" % k)
        lines.append("    DWD( %d %d )\n" % (k * 100, i % 1000))
    for k in range(14):
        lines.append("    SHADEDCOLOR( %d %X )    ; shade %d\n" % (k % 8, k, k))
    lines.append(":end%d\n" % i)
    lines.append("    RETURN\n")
    lines.append("ENDA\n")
    lines.append("\n")
    return lines


def main():
    size = int(float(sys.argv[1]) * 1_000_000)
    scn, asm = sys.argv[2], sys.argv[3]
    parts = []
    nav_part(parts)
    total = sum(len(p) for p in parts)
    with open(scn, "w", newline="\n") as f:
        f.write("".join(parts))
        i = 0
        while total < size:
            text = "".join(area_block(i))
            f.write(text)
            total += len(text)
            i += 1
    with open(scn, "rb") as f:
        data = f.read()
    nbytes, nlines = len(data), data.count(b"\n")
    # The same size and line count in ".byte" lines of decimal values, as
    # dense as a data listing: every line is filled exactly to its share of
    # the bytes, the last values chosen one to three digits long to fit.
    per_line = nbytes // nlines
    extra = nbytes - per_line * nlines
    with open(asm, "w", newline="\n") as f:
        k = 12345
        for n in range(nlines):
            width = per_line + (1 if n < extra else 0) - 1
            line = ".byte %d" % (n % 10)
            while len(line) < width:
                k = (k * 1103515245 + 12345) & 0x7FFFFFFF
                room = width - len(line) - 1  # digits that fit after the comma
                if room >= 5:
                    digits = 1 + (k >> 16) % 3
                elif room == 4:
                    digits = 1 + (k >> 16) % 2  # leaves room for one more value
                else:
                    digits = room
                if digits == 1:
                    value = (k >> 16) % 10
                elif digits == 2:
                    value = 10 + (k >> 16) % 90
                else:
                    value = 100 + (k >> 16) % 156
                line += ",%d" % value
            f.write(line + "\n")
    sys.stderr.write("%s: %d bytes, %d lines, %d area blocks\n" % (scn, nbytes, nlines, i))


main()
