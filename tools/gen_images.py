#!/usr/bin/env python3
"""Draws the pictures of the instrument's controls and the application icon and
writes them as XPM sources into src/images/ (compiled into the program by
src/images/images_ui.cpp).

Run by a developer after changing a drawing, not by the build:

    tools/gen_images.py                 # rewrite src/images/*.xpm
    tools/gen_images.py --preview x.png # also write an enlarged contact sheet

Python 3 standard library only. Every picture is a list of shapes painted over one
another; each pixel is sampled on a 4 x 4 grid, which gives anti-aliased edges.
The "-B" picture of a pair is the same drawing with every colour moved towards
white (the highlight shown while a drag hovers over the control).
"""

import argparse
import math
import os
import struct
import sys
import zlib

SUB = 4  # samples per pixel along each axis

# ---------------------------------------------------------------------------
# Colours: (r, g, b) or (r, g, b, a) with components 0..255 (alpha 0..1).


def rgb(hexstr, a=1.0):
    hexstr = hexstr.lstrip("#")
    return (int(hexstr[0:2], 16), int(hexstr[2:4], 16), int(hexstr[4:6], 16), a)


def mix(c0, c1, t):
    t = max(0.0, min(1.0, t))
    return tuple(c0[i] + (c1[i] - c0[i]) * t for i in range(4))


def linear(p0, p1, c0, c1):
    """Gradient from colour c0 at point p0 to c1 at point p1."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    length2 = dx * dx + dy * dy or 1.0

    def fill(x, y):
        return mix(c0, c1, ((x - p0[0]) * dx + (y - p0[1]) * dy) / length2)

    return fill


def radial(centre, radius, c0, c1):
    def fill(x, y):
        return mix(c0, c1, math.hypot(x - centre[0], y - centre[1]) / radius)

    return fill


def stops(p0, p1, colours):
    """Linear gradient through evenly spaced colours."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    length2 = dx * dx + dy * dy or 1.0
    n = len(colours) - 1

    def fill(x, y):
        t = max(0.0, min(1.0, ((x - p0[0]) * dx + (y - p0[1]) * dy) / length2)) * n
        i = min(int(t), n - 1)
        return mix(colours[i], colours[i + 1], t - i)

    return fill


# ---------------------------------------------------------------------------
# Shapes: contains(x, y) and a bounding box (x0, y0, x1, y1).


class Shape:
    def __sub__(self, other):
        return Difference(self, other)

    def __and__(self, other):
        return Intersection(self, other)

    def __or__(self, other):
        return Union(self, other)


class Circle(Shape):
    def __init__(self, cx, cy, r):
        self.cx, self.cy, self.r2 = cx, cy, r * r
        self.bbox = (cx - r, cy - r, cx + r, cy + r)

    def contains(self, x, y):
        return (x - self.cx) ** 2 + (y - self.cy) ** 2 <= self.r2


class Ellipse(Shape):
    def __init__(self, cx, cy, rx, ry):
        self.cx, self.cy, self.rx, self.ry = cx, cy, rx, ry
        self.bbox = (cx - rx, cy - ry, cx + rx, cy + ry)

    def contains(self, x, y):
        return ((x - self.cx) / self.rx) ** 2 + ((y - self.cy) / self.ry) ** 2 <= 1.0


class RRect(Shape):
    """Rectangle from (x0, y0) to (x1, y1) with corner radius r."""

    def __init__(self, x0, y0, x1, y1, r=0.0):
        self.x0, self.y0, self.x1, self.y1, self.r = x0, y0, x1, y1, r
        self.bbox = (x0, y0, x1, y1)

    def contains(self, x, y):
        if x < self.x0 or x > self.x1 or y < self.y0 or y > self.y1:
            return False
        r = self.r
        if r <= 0:
            return True
        cx = min(max(x, self.x0 + r), self.x1 - r)
        cy = min(max(y, self.y0 + r), self.y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


class Poly(Shape):
    def __init__(self, points):
        self.points = points
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.bbox = (min(xs), min(ys), max(xs), max(ys))

    def contains(self, x, y):
        inside = False
        pts = self.points
        j = len(pts) - 1
        for i in range(len(pts)):
            xi, yi = pts[i]
            xj, yj = pts[j]
            if (yi > y) != (yj > y):
                if x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    inside = not inside
            j = i
        return inside


class Capsule(Shape):
    """A line from (x0, y0) to (x1, y1) of width w with round ends."""

    def __init__(self, x0, y0, x1, y1, w):
        self.x0, self.y0, self.x1, self.y1, self.h = x0, y0, x1, y1, w / 2.0
        self.dx, self.dy = x1 - x0, y1 - y0
        self.len2 = self.dx * self.dx + self.dy * self.dy or 1e-9
        h = self.h
        self.bbox = (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h)

    def contains(self, x, y):
        t = ((x - self.x0) * self.dx + (y - self.y0) * self.dy) / self.len2
        t = max(0.0, min(1.0, t))
        px, py = self.x0 + t * self.dx, self.y0 + t * self.dy
        return (x - px) ** 2 + (y - py) ** 2 <= self.h * self.h


class Arc(Shape):
    """Part of a ring: radii r0..r1, angles a0..a1 in degrees (0 = right, 90 = down)."""

    def __init__(self, cx, cy, r0, r1, a0, a1):
        self.cx, self.cy, self.r0, self.r1 = cx, cy, r0, r1
        self.a0, self.a1 = a0 % 360, a1 % 360
        self.bbox = (cx - r1, cy - r1, cx + r1, cy + r1)

    def contains(self, x, y):
        d = math.hypot(x - self.cx, y - self.cy)
        if d < self.r0 or d > self.r1:
            return False
        a = math.degrees(math.atan2(y - self.cy, x - self.cx)) % 360
        if self.a0 <= self.a1:
            return self.a0 <= a <= self.a1
        return a >= self.a0 or a <= self.a1


class Difference(Shape):
    def __init__(self, a, b):
        self.a, self.b, self.bbox = a, b, a.bbox

    def contains(self, x, y):
        return self.a.contains(x, y) and not self.b.contains(x, y)


class Intersection(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.bbox = (max(a.bbox[0], b.bbox[0]), max(a.bbox[1], b.bbox[1]),
                     min(a.bbox[2], b.bbox[2]), min(a.bbox[3], b.bbox[3]))

    def contains(self, x, y):
        return self.a.contains(x, y) and self.b.contains(x, y)


class Union(Shape):
    def __init__(self, a, b):
        self.a, self.b = a, b
        self.bbox = (min(a.bbox[0], b.bbox[0]), min(a.bbox[1], b.bbox[1]),
                     max(a.bbox[2], b.bbox[2]), max(a.bbox[3], b.bbox[3]))

    def contains(self, x, y):
        return self.a.contains(x, y) or self.b.contains(x, y)


# ---------------------------------------------------------------------------
# Painting


class Canvas:
    def __init__(self, w, h, lighten=0.0):
        self.w, self.h, self.lighten = w, h, lighten
        # premultiplied r, g, b and alpha per pixel
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def colour(self, fill, x, y):
        c = fill(x, y) if callable(fill) else fill
        if len(c) == 3:
            c = (c[0], c[1], c[2], 1.0)
        if self.lighten:
            t = self.lighten
            c = (c[0] + (255 - c[0]) * t, c[1] + (255 - c[1]) * t, c[2] + (255 - c[2]) * t, c[3])
        return c

    def paint(self, shape, fill, opacity=1.0):
        x0, y0, x1, y1 = shape.bbox
        ix0, iy0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        ix1, iy1 = min(self.w - 1, int(math.ceil(x1))), min(self.h - 1, int(math.ceil(y1)))
        offsets = [(i + 0.5) / SUB for i in range(SUB)]
        n = float(SUB * SUB)
        for py in range(iy0, iy1 + 1):
            for px in range(ix0, ix1 + 1):
                hits = 0
                for oy in offsets:
                    for ox in offsets:
                        if shape.contains(px + ox, py + oy):
                            hits += 1
                if not hits:
                    continue
                c = self.colour(fill, px + 0.5, py + 0.5)
                a = hits / n * c[3] * opacity
                p = self.px[py * self.w + px]
                p[0] = c[0] * a + p[0] * (1 - a)
                p[1] = c[1] * a + p[1] * (1 - a)
                p[2] = c[2] * a + p[2] * (1 - a)
                p[3] = a + p[3] * (1 - a)

    def rows(self, matte):
        """Pixels as rows of (r, g, b) or None (transparent). Partly covered pixels
        are blended with the matte colour, the background they are expected on."""
        out = []
        for y in range(self.h):
            row = []
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                if a < 0.3:
                    row.append(None)
                    continue
                m = matte if a < 0.999 else (0, 0, 0)
                row.append(tuple(int(round(min(255.0, max(0.0, (cp + mc * (1 - a))))))
                                 for cp, mc in zip((r, g, b), m)))
            out.append(row)
        return out


# ---------------------------------------------------------------------------
# The drawings. Each takes a canvas and paints onto it.

PANEL_TOP = rgb("3a3d43")
PANEL_BOTTOM = rgb("24262a")
PAGE_MATTE = (236, 236, 236)  # the light dialog background the knob sits on


def panel(c):
    """The instrument's dark surface behind a control."""
    c.paint(RRect(0, 0, c.w, c.h), linear((0, 0), (0, c.h), PANEL_TOP, PANEL_BOTTOM))


def knob(c):
    cx = cy = 20.0
    # soft shadow below the knob
    c.paint(Circle(cx + 0.8, cy + 1.6, 18.6), rgb("000000", 0.28))
    # skirt with a knurled rim
    c.paint(Circle(cx, cy, 18.0), linear((0, 2), (0, 38), rgb("5b5f66"), rgb("1d1f22")))
    for i in range(30):
        a = math.radians(i * 12)
        c.paint(Capsule(cx + math.cos(a) * 15.6, cy + math.sin(a) * 15.6,
                        cx + math.cos(a) * 17.6, cy + math.sin(a) * 17.6, 1.1),
                rgb("121315", 0.8))
    # cap: lit from the upper left
    c.paint(Circle(cx, cy, 13.2), rgb("15161a"))
    c.paint(Circle(cx, cy, 12.4),
            radial((cx - 4.5, cy - 5.0), 17.0, rgb("8c9199"), rgb("2a2c31")))
    c.paint(Ellipse(cx - 3.5, cy - 5.5, 6.0, 3.2), rgb("ffffff", 0.16))
    # indicator
    c.paint(Capsule(cx, cy - 3.0, cx, cy - 11.0, 2.4), rgb("f4f4f4"))


def slider(c):
    panel(c)
    # scale marks on both sides of the slot
    for i in range(9):
        y = 5.0 + i * 5.0
        w = 5.0 if i % 4 == 0 else 3.0
        c.paint(RRect(14.5 - w, y - 0.45, 14.5, y + 0.45), rgb("9aa0a8"))
        c.paint(RRect(25.5, y - 0.45, 25.5 + w, y + 0.45), rgb("9aa0a8"))
    # the slot
    c.paint(RRect(18.2, 3.0, 21.8, 47.0, 1.8), rgb("0b0c0d"))
    c.paint(RRect(18.9, 3.6, 21.1, 46.4, 1.1), rgb("1c1e21"))
    # the cap, with a shadow and a groove in the middle
    c.paint(RRect(8.6, 26.0, 32.6, 38.0, 2.4), rgb("000000", 0.35))
    c.paint(RRect(8.0, 24.5, 32.0, 36.5, 2.4),
            stops((0, 24.5), (0, 36.5), [rgb("e6e8eb"), rgb("b4b8be"), rgb("8b9097"),
                                         rgb("c4c8cd"), rgb("767b82")]))
    c.paint(RRect(8.0, 24.5, 32.0, 36.5, 2.4) - RRect(8.9, 25.4, 31.1, 35.6, 1.7),
            rgb("4a4e54", 0.7))
    c.paint(RRect(9.5, 30.0, 30.5, 31.1), rgb("f6f6f6"))


def transport_button(c):
    panel(c)
    c.paint(RRect(3.0, 3.5, 38.0, 28.5, 5.0), rgb("000000", 0.45))
    c.paint(RRect(2.0, 2.0, 37.0, 27.0, 5.0),
            linear((0, 2), (0, 27), rgb("6c7178"), rgb("2f3237")))
    c.paint(RRect(3.2, 3.2, 35.8, 25.8, 4.0),
            linear((0, 3), (0, 26), rgb("575b62"), rgb("383b40")))


SYMBOL = rgb("eef0f2")


def tri_left(x, cy, w, h):
    return Poly([(x + w, cy - h / 2), (x + w, cy + h / 2), (x, cy)])


def tri_right(x, cy, w, h):
    return Poly([(x, cy - h / 2), (x, cy + h / 2), (x + w, cy)])


def t_rtz(c):
    transport_button(c)
    cy = 14.5
    c.paint(RRect(11.0, cy - 6.0, 13.4, cy + 6.0), SYMBOL)
    c.paint(tri_left(13.4, cy, 8.0, 12.0), SYMBOL)
    c.paint(tri_left(20.4, cy, 8.0, 12.0), SYMBOL)


def t_rew(c):
    transport_button(c)
    cy = 14.5
    c.paint(tri_left(11.0, cy, 9.0, 12.0), SYMBOL)
    c.paint(tri_left(19.0, cy, 9.0, 12.0), SYMBOL)


def t_ff(c):
    transport_button(c)
    cy = 14.5
    c.paint(tri_right(11.0, cy, 9.0, 12.0), SYMBOL)
    c.paint(tri_right(19.0, cy, 9.0, 12.0), SYMBOL)


def t_rec(c):
    transport_button(c)
    c.paint(Circle(19.5, 14.5, 6.6), radial((17.5, 12.5), 9.0, rgb("ff6b5e"), rgb("c4201a")))
    c.paint(Ellipse(17.6, 11.8, 2.6, 1.5), rgb("ffffff", 0.35))


def t_stop(c):
    transport_button(c)
    c.paint(RRect(13.5, 8.5, 25.5, 20.5, 1.0), SYMBOL)


def t_play(c):
    transport_button(c)
    c.paint(tri_right(14.0, 14.5, 11.5, 13.0), radial((16, 12), 12.0, rgb("7df28f"), rgb("22a83a")))


def f_button(c):
    panel(c)
    c.paint(RRect(4.6, 3.4, 36.6, 21.4, 3.5), rgb("000000", 0.45))
    c.paint(RRect(4.0, 2.0, 36.0, 20.0, 3.5),
            linear((0, 2), (0, 20), rgb("c9ccd1"), rgb("7f848b")))
    c.paint(RRect(5.2, 3.2, 34.8, 18.8, 2.6),
            linear((0, 3), (0, 19), rgb("b5b9bf"), rgb("9a9fa6")))
    # a small indicator lamp
    c.paint(RRect(15.0, 7.2, 25.0, 9.2, 1.0), rgb("3b3e43"))
    c.paint(RRect(15.6, 7.6, 24.4, 8.8, 0.6), rgb("ff9a2e"))


def wheel(c):
    panel(c)
    # recess in the panel
    c.paint(RRect(2.0, 2.0, 24.0, 82.0, 4.0), rgb("0a0b0c"))
    body = RRect(4.5, 4.5, 21.5, 79.5, 2.5)
    # the wheel seen from the front: bright in the middle, dark towards the ends
    c.paint(body, stops((0, 4.5), (0, 79.5), [rgb("141517"), rgb("4d5158"), rgb("7a7f87"),
                                              rgb("4d5158"), rgb("141517")]))
    # ribs, closer together where the surface turns away
    for i in range(-9, 10):
        y = 42.0 + 37.0 * math.sin(i / 10.0 * math.pi / 2)
        if 6.0 < y < 78.0:
            c.paint(RRect(4.5, y - 0.4, 21.5, y + 0.4), rgb("0c0d0f", 0.75))
    # side rims
    c.paint(RRect(4.5, 4.5, 6.0, 79.5), rgb("000000", 0.35))
    c.paint(RRect(20.0, 4.5, 21.5, 79.5), rgb("000000", 0.35))
    # the centre mark
    c.paint(RRect(6.0, 41.0, 20.0, 43.0, 0.8), rgb("f0f0f0"))


def breath(c):
    panel(c)
    # breath, drawn as two arcs, blowing into the mouthpiece from the left
    c.paint(Arc(1.0, 19.0, 4.0, 5.3, -45, 45), rgb("8fd3ff"))
    c.paint(Arc(1.0, 19.0, 7.6, 8.9, -40, 40), rgb("8fd3ff", 0.7))
    # cable leaving the back of the controller
    pts = [(30.0 + 7.0 * math.sin(t / 12.0 * math.pi / 2),
            19.0 + 18.0 * (1 - math.cos(t / 12.0 * math.pi / 2))) for t in range(13)]
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.paint(Capsule(x0, y0, x1, y1, 2.4), rgb("0f1012"))
    # shadow, body, mouthpiece and a metal band
    c.paint(RRect(13.0, 16.5, 33.0, 25.5, 3.5), rgb("000000", 0.4))
    c.paint(RRect(15.0, 14.0, 32.0, 24.0, 3.0),
            stops((0, 14), (0, 24), [rgb("80858d"), rgb("3a3d42"), rgb("1b1c1f")]))
    c.paint(Poly([(11.0, 17.2), (16.0, 14.6), (16.0, 23.4), (11.0, 20.8)]),
            linear((0, 14.6), (0, 23.4), rgb("f4f5f7"), rgb("a9aeb5")))
    c.paint(RRect(10.0, 17.0, 11.6, 21.0, 0.7), rgb("dfe2e6"))
    c.paint(RRect(10.2, 18.5, 11.2, 19.5), rgb("1a1b1e"))
    c.paint(RRect(22.0, 14.0, 24.0, 24.0),
            linear((0, 14), (0, 24), rgb("e3e6ea"), rgb("8c9198")))


def sustain_pedal(c):
    panel(c)
    # a piano-style footswitch from the side: base, rear housing and a sloping
    # metal pedal hinged at the back
    c.paint(Ellipse(20.0, 35.5, 17.5, 2.2), rgb("000000", 0.45))
    c.paint(RRect(3.0, 28.5, 37.0, 34.5, 2.0),
            linear((0, 28.5), (0, 34.5), rgb("4d5157"), rgb("151618")))
    c.paint(RRect(26.0, 15.0, 37.0, 30.0, 2.0),
            linear((26, 0), (37, 0), rgb("2a2c30"), rgb("4a4e54")))
    c.paint(Poly([(6.0, 28.6), (30.0, 28.6), (30.0, 18.0)]), rgb("101113"))
    plate = Poly([(3.5, 25.0), (30.0, 13.5), (31.5, 17.5), (5.0, 28.5)])
    c.paint(plate, linear((0, 13.5), (0, 28.5), rgb("f3f4f6"), rgb("8d9299")))
    c.paint(Capsule(4.4, 26.6, 30.6, 15.4, 0.8), rgb("ffffff", 0.7))
    c.paint(Circle(31.0, 16.0, 2.4), rgb("2e3035"))
    c.paint(Circle(31.0, 16.0, 1.1), rgb("c3c7cc"))


def expression_pedal(c):
    panel(c)
    # a rocking pedal: dark housing with a wide ribbed tread, seen from the front
    c.paint(Ellipse(20.0, 36.0, 18.0, 2.2), rgb("000000", 0.45))
    c.paint(Poly([(3.0, 35.0), (37.0, 35.0), (37.0, 27.0), (3.0, 27.0)]),
            linear((0, 27), (0, 35), rgb("44484e"), rgb("17181b")))
    tread = Poly([(5.0, 27.5), (35.0, 27.5), (31.5, 6.0), (8.5, 6.0)])
    c.paint(tread, linear((0, 6), (0, 27.5), rgb("3a3e44"), rgb("1b1c1f")))
    c.paint(tread - Poly([(6.6, 26.5), (33.4, 26.5), (30.4, 7.0), (9.6, 7.0)]),
            rgb("8a8f97", 0.9))
    for i in range(7):
        y = 9.5 + i * 2.6
        inset = 9.8 - (y - 6.0) * (3.5 / 21.5) + 1.8
        c.paint(RRect(inset, y - 0.45, 40.0 - inset, y + 0.45), rgb("6f747c"))
    c.paint(RRect(17.0, 30.0, 23.0, 32.0, 1.0), rgb("9aa0a8"))


def keyboard(c):
    panel(c)
    # a downward arrow: pressure on a key
    c.paint(RRect(19.0, 2.0, 21.4, 7.0), rgb("8fd3ff"))
    c.paint(Poly([(15.6, 6.5), (24.8, 6.5), (20.2, 11.0)]), rgb("8fd3ff"))
    top, bottom = 12.5, 36.0
    left, right, n = 3.0, 37.0, 7
    kw = (right - left) / n
    c.paint(RRect(left - 1.0, top - 1.0, right + 1.0, bottom + 1.0, 1.5), rgb("111214"))
    for i in range(n):
        x0 = left + i * kw
        pressed = i == 3
        c.paint(RRect(x0 + 0.4, top, x0 + kw - 0.4, bottom - (0 if pressed else 0.6), 1.0),
                linear((0, top), (0, bottom),
                       rgb("c9ccd1") if pressed else rgb("ffffff"),
                       rgb("aeb2b8") if pressed else rgb("dde0e4")))
    for i in (1, 2, 4, 5, 6):
        x = left + i * kw
        c.paint(RRect(x - 1.7, top, x + 1.7, top + 13.5, 0.8),
                linear((0, top), (0, top + 13.5), rgb("34373c"), rgb("0d0e10")))


def app_icon(c):
    # a rounded tile with a small keyboard and a velocity curve rising over it
    c.paint(RRect(0.5, 0.5, 31.5, 31.5, 6.0),
            linear((0, 0), (0, 32), rgb("2f6fd0"), rgb("173a79")))
    c.paint(RRect(0.5, 0.5, 31.5, 31.5, 6.0) - RRect(1.5, 1.5, 30.5, 30.5, 5.0),
            rgb("0d2350", 0.6))
    top, bottom, left, right, n = 19.5, 28.5, 4.0, 28.0, 6
    kw = (right - left) / n
    for i in range(n):
        x0 = left + i * kw
        c.paint(RRect(x0 + 0.35, top, x0 + kw - 0.35, bottom, 0.8), rgb("f7f8fa"))
    for i in (1, 2, 4, 5):
        x = left + i * kw
        c.paint(RRect(x - 1.2, top, x + 1.2, top + 5.5, 0.5), rgb("10151f"))
    pts = []
    for i in range(25):
        t = i / 24.0
        pts.append((5.0 + 22.0 * t, 16.0 - 11.0 * (1 - (1 - t) ** 2.2)))
    for (x0, y0), (x1, y1) in zip(pts, pts[1:]):
        c.paint(Capsule(x0, y0, x1, y1, 1.8), rgb("ffd24a"))
    for t in (0.0, 0.5, 1.0):
        x, y = 5.0 + 22.0 * t, 16.0 - 11.0 * (1 - (1 - t) ** 2.2)
        c.paint(Circle(x, y, 2.1), rgb("ffffff"))
        c.paint(Circle(x, y, 1.2), rgb("ff9d1e"))


# ---------------------------------------------------------------------------
# The image table: name, size, drawing, lighten amount, transparent background.

HIGHLIGHT = 0.38

IMAGES = [
    ("K-A.gif", 40, 40, knob, 0.0, True),
    ("K-B1.gif", 40, 40, knob, HIGHLIGHT, True),
    ("S-A.jpg", 40, 50, slider, 0.0, False),
    ("S-B.jpg", 40, 50, slider, HIGHLIGHT, False),
]
for _kind, _draw in (("RTZ", t_rtz), ("REW", t_rew), ("FF", t_ff), ("REC", t_rec),
                     ("STOP", t_stop), ("PLAY", t_play)):
    IMAGES.append(("T-%s-A.jpg" % _kind, 40, 30, _draw, 0.0, False))
    IMAGES.append(("T-%s-B.jpg" % _kind, 40, 30, _draw, HIGHLIGHT, False))
IMAGES += [
    ("F-A.jpg", 40, 23, f_button, 0.0, False),
    ("F-B.jpg", 40, 23, f_button, HIGHLIGHT, False),
    ("W-A.jpg", 26, 84, wheel, 0.0, False),
    ("W-B.jpg", 26, 84, wheel, HIGHLIGHT, False),
    ("BC-A.jpg", 40, 40, breath, 0.0, False),
    ("BC-B.jpg", 40, 40, breath, HIGHLIGHT, False),
    ("P1-A.jpg", 40, 40, sustain_pedal, 0.0, False),
    ("P1-B.jpg", 40, 40, sustain_pedal, HIGHLIGHT, False),
    ("P2-A.jpg", 40, 40, expression_pedal, 0.0, False),
    ("P2-B.jpg", 40, 40, expression_pedal, HIGHLIGHT, False),
    ("KB-A.jpg", 40, 40, keyboard, 0.0, False),
    ("KB-B.jpg", 40, 40, keyboard, HIGHLIGHT, False),
    ("tilo-icon.ico", 32, 32, app_icon, 0.0, True),
]


def identifier(name):
    return "".join(ch.lower() if ch.isalnum() else "_" for ch in name) + "_xpm"


# Pixel characters: printable ASCII without the quote, the backslash and "?" (no
# trigraphs in the C source).
PIXEL_CHARS = [chr(i) for i in range(35, 127) if chr(i) not in "\\?"]


def to_xpm(name, rows):
    colours = []
    index = {}
    for row in rows:
        for p in row:
            if p not in index:
                index[p] = len(colours)
                colours.append(p)
    # transparent first, then by brightness, so the table reads naturally
    colours.sort(key=lambda p: (-1,) if p is None else (sum(p), p))
    per = 1 if len(colours) <= len(PIXEL_CHARS) else 2
    n = len(PIXEL_CHARS)
    codes = {}
    for i, p in enumerate(colours):
        codes[p] = PIXEL_CHARS[i] if per == 1 else PIXEL_CHARS[i // n] + PIXEL_CHARS[i % n]
    h, w = len(rows), len(rows[0])
    lines = ["/* XPM */",
             "/* %s: written by tools/gen_images.py; edit the drawing there. */" % name,
             "static const char* const %s[] = {" % identifier(name),
             '"%d %d %d %d",' % (w, h, len(colours), per)]
    # The program decodes these pictures itself (src/images/xpm_picture.cpp), which
    # reads only "#RRGGBB" and "None" and at most two characters a pixel; anything
    # else falls back to the toolkit's much slower reader.
    for p in colours:
        value = "None" if p is None else "#%02X%02X%02X" % p
        lines.append('"%s c %s",' % (codes[p], value))
    for i, row in enumerate(rows):
        lines.append('"%s"%s' % ("".join(codes[p] for p in row), "," if i < h - 1 else ""))
    lines.append("};")
    return "\n".join(lines) + "\n"


def render(w, h, draw, lighten):
    c = Canvas(w, h, lighten)
    draw(c)
    return c


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b)."""
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(tag, data):
        return (struct.pack(">I", len(data)) + tag + data
                + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def preview(path, rendered, scale=4):
    """An enlarged contact sheet of all pictures on the dialog's light background."""
    cell_w, cell_h, cols = 44, 88, 8
    rows_n = (len(rendered) + cols - 1) // cols
    W, H = cols * cell_w * scale, rows_n * cell_h * scale
    sheet = [[PAGE_MATTE for _ in range(W)] for _ in range(H)]
    for k, (_name, rows) in enumerate(rendered):
        ox, oy = (k % cols) * cell_w * scale + 2 * scale, (k // cols) * cell_h * scale + 2 * scale
        for y, row in enumerate(rows):
            for x, p in enumerate(row):
                if p is None:
                    continue
                for dy in range(scale):
                    line = sheet[oy + y * scale + dy]
                    for dx in range(scale):
                        line[ox + x * scale + dx] = p
    write_png(path, W, H, sheet)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "src", "images"),
                        help="folder for the .xpm files (default: src/images)")
    parser.add_argument("--preview", help="also write an enlarged contact sheet PNG here")
    args = parser.parse_args()

    rendered = []
    for name, w, h, draw, lighten, transparent in IMAGES:
        canvas = render(w, h, draw, lighten)
        rows = canvas.rows(PAGE_MATTE if transparent else (0, 0, 0))
        assert len(rows) == h and all(len(r) == w for r in rows)
        if not transparent:
            assert all(p is not None for r in rows for p in r), name + " has holes"
        rendered.append((name, rows))
        path = os.path.join(args.out, identifier(name)[:-4] + ".xpm")
        with open(path, "w", newline="\n") as f:
            f.write(to_xpm(name, rows))
        print("%-14s %2dx%-2d -> %s" % (name, w, h, os.path.relpath(path)))
    if args.preview:
        preview(args.preview, rendered)
        print("contact sheet ->", args.preview)
    return 0


if __name__ == "__main__":
    sys.exit(main())
