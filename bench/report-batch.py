#!/usr/bin/env python3
"""Prints the figures of bench/run-batch.sh: a table per photo class and job count, the ratios
and the goals. Input rows: class, jobs, tool, photos, wall s, user s, sys s, peak KiB."""
import sys
from collections import defaultdict

# Bytes of one decoded photo (32-bit pixels) per class.
DECODED = {"24mp": 6000 * 4000 * 4, "12mp": 4000 * 3000 * 4}

rows = defaultdict(dict)
for line in open(sys.argv[1]):
    cls, jobs, tool, n, wall, user, sys_s, rss = line.rstrip("\n").split("\t")
    rows[(cls, int(jobs))][tool] = {
        "n": int(n), "wall": float(wall), "cpu": float(user) + float(sys_s), "rss": int(rss) * 1024}


def ms(r):
    return 1000.0 * r["wall"] / r["n"]


def cpu_ms(r):
    return 1000.0 * r["cpu"] / r["n"]


def goal(text, ok):
    print(f"    {'met   ' if ok else 'MISSED'}  {text}")


for (cls, jobs), tools in sorted(rows.items()):
    print(f"\n{cls}, {next(iter(tools.values()))['n']} photos, {jobs} job(s)")
    print(f"  {'tool':<20}{'ms/photo':>10}{'photos/s':>10}{'CPU s':>8}{'CPU ms/photo':>14}"
          f"{'peak MiB':>10}")
    for tool, r in tools.items():
        print(f"  {tool:<20}{ms(r):>10.0f}{1000.0 / ms(r):>10.2f}{r['cpu']:>8.1f}"
              f"{cpu_ms(r):>14.0f}{r['rss'] / 2**20:>10.0f}")
    t, f = tools["tessary corner"], tools["floor"]
    print("  ratios (corner):")
    print(f"    throughput vs ImageMagick {ms(tools['imagemagick corner']) / ms(t):.2f}x, "
          f"vs libvips {ms(tools['vips corner']) / ms(t):.2f}x; "
          f"time vs floor {ms(t) / ms(f):.2f}x")
    print(f"    by CPU time: ImageMagick {cpu_ms(tools['imagemagick corner']) / cpu_ms(t):.2f}x, "
          f"libvips {cpu_ms(tools['vips corner']) / cpu_ms(t):.2f}x, "
          f"tessary {cpu_ms(t) / cpu_ms(f):.2f}x the floor's")
    fill = tools["tessary fill"]
    print(f"  ratios (fill): time vs floor {ms(fill) / ms(f):.2f}x, "
          f"CPU vs floor {cpu_ms(fill) / cpu_ms(f):.2f}x")
    if "imagemagick fill" in tools:
        print(f"    throughput vs ImageMagick {ms(tools['imagemagick fill']) / ms(fill):.2f}x")
    resized = tools.get("tessary resize")
    if resized:
        print(f"  ratios (resized): {ms(t) / ms(resized):.2f}x faster than the full-size corner, "
              f"{ms(tools['vips resize']) / ms(resized):.2f}x libvips's shrink-on-load "
              f"(by CPU time {cpu_ms(t) / cpu_ms(resized):.2f}x, "
              f"{cpu_ms(tools['vips resize']) / cpu_ms(resized):.2f}x)")
    if "tessary keep-jpeg" in tools and "jpegtran" in tools:
        k = tools["tessary keep-jpeg"]
        print(f"  ratios (keep-jpeg): {ms(f) / ms(k):.2f}x faster than the floor, "
              f"{ms(tools['jpegtran']) / ms(k):.2f}x faster than jpegtran -copy all")
    print("  goals:")
    if resized:
        goal("resized 2x faster than the full-size corner", ms(t) / ms(resized) >= 2.0)
        goal("resized 3x libvips's shrink-on-load", ms(tools["vips resize"]) / ms(resized) >= 3.0)
    goal("2x ImageMagick's throughput", ms(tools["imagemagick corner"]) / ms(t) >= 2.0)
    goal("1.5x libvips's throughput", ms(tools["vips corner"]) / ms(t) >= 1.5)
    goal("within 1.3x of the floor", ms(t) / ms(f) <= 1.3)
    goal("fill within 1.5x of the floor", ms(tools["tessary fill"]) / ms(f) <= 1.5)
    peak = max(t["rss"], tools["tessary fill"]["rss"])
    goal(f"peak memory {peak / 2**20:.0f} MiB under four decoded photos "
         f"({4 * DECODED.get(cls, 0) / 2**20:.0f} MiB)", peak < 4 * DECODED.get(cls, 0))

for cls in sorted({c for c, _ in rows}):
    one, two = rows.get((cls, 1)), rows.get((cls, 2))
    if one and two:
        for tool in ("tessary corner", "tessary fill"):
            speedup = one[tool]["wall"] / two[tool]["wall"]
            print(f"\n{cls} {tool}: speed-up from 1 to 2 jobs {speedup:.2f}x")
            goal("at least 1.8x", speedup >= 1.8)
