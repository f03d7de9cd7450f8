"""The tool bar pictures (24 x 24) and the about box's emblem, drawn as shapes with alpha.

Shapes are drawn eight times larger than the picture and the result is reduced by averaging, which gives
smooth edges. Coordinates are in pixels of the final picture.
"""

import math

import numpy as np
from PIL import Image, ImageChops, ImageDraw

SUPERSAMPLING = 8


class Gradient:
    """A linear gradient from colour0 at point p0 to colour1 at p1 (RGBA tuples), flat beyond them."""

    def __init__(self, p0, colour0, p1, colour1):
        self.p0, self.p1 = p0, p1
        self.colour0 = np.array(colour0 if len(colour0) == 4 else (*colour0, 255), dtype=np.float64)
        self.colour1 = np.array(colour1 if len(colour1) == 4 else (*colour1, 255), dtype=np.float64)

    def render(self, size_px, scale):
        centres = (np.arange(size_px) + 0.5) / scale
        xs, ys = np.meshgrid(centres, centres)
        dx, dy = self.p1[0] - self.p0[0], self.p1[1] - self.p0[1]
        t = ((xs - self.p0[0]) * dx + (ys - self.p0[1]) * dy) / (dx * dx + dy * dy)
        t = np.clip(t, 0.0, 1.0)[..., None]
        pixels = self.colour0 * (1.0 - t) + self.colour1 * t
        return Image.fromarray(np.round(pixels).astype(np.uint8), "RGBA")


class Canvas:
    def __init__(self, side):
        self.side = side
        self.scale = SUPERSAMPLING
        self.size_px = side * SUPERSAMPLING
        self.image = Image.new("RGBA", (self.size_px, self.size_px), (0, 0, 0, 0))

    def _xy(self, points):
        return [(x * self.scale, y * self.scale) for x, y in points]

    def _box(self, x0, y0, x1, y1):
        return [x0 * self.scale, y0 * self.scale, x1 * self.scale - 1, y1 * self.scale - 1]

    def _paint(self, draw_mask, fill):
        mask = Image.new("L", self.image.size, 0)
        draw_mask(ImageDraw.Draw(mask))
        if isinstance(fill, Gradient):
            paint = fill.render(self.size_px, self.scale)
        else:
            paint = Image.new("RGBA", self.image.size, fill if len(fill) == 4 else (*fill, 255))
        paint.putalpha(ImageChops.multiply(paint.getchannel("A"), mask))
        self.image.alpha_composite(paint)

    def _width(self, width):
        return max(1, round(width * self.scale))

    # Filled shapes, optionally with an outline of the given width drawn inside their edge.
    def polygon(self, points, fill, outline=None, width=1.0):
        self._paint(lambda d: d.polygon(self._xy(points), fill=255), fill)
        if outline:
            self._paint(lambda d: d.polygon(self._xy(points), outline=255, width=self._width(width)), outline)

    def rectangle(self, x0, y0, x1, y1, fill, outline=None, width=1.0, radius=0.0):
        box = self._box(x0, y0, x1, y1)
        r = radius * self.scale
        self._paint(lambda d: d.rounded_rectangle(box, r, fill=255), fill)
        if outline:
            self._paint(lambda d: d.rounded_rectangle(box, r, outline=255, width=self._width(width)), outline)

    def circle(self, cx, cy, radius, fill, outline=None, width=1.0):
        box = self._box(cx - radius, cy - radius, cx + radius, cy + radius)
        self._paint(lambda d: d.ellipse(box, fill=255), fill)
        if outline:
            self._paint(lambda d: d.ellipse(box, outline=255, width=self._width(width)), outline)

    def ring(self, cx, cy, radius, width, colour):
        box = self._box(cx - radius, cy - radius, cx + radius, cy + radius)
        self._paint(lambda d: d.ellipse(box, outline=255, width=self._width(width)), colour)

    def arc(self, cx, cy, radius, start, end, width, colour):
        """An arc of the circle whose outer edge has the radius, from start to end degrees (clockwise from
        three o'clock), with round ends."""
        box = self._box(cx - radius, cy - radius, cx + radius, cy + radius)
        middle = radius - width / 2
        ends = [(cx + middle * math.cos(math.radians(a)), cy + middle * math.sin(math.radians(a))) for a in (start, end)]

        def draw(d):
            d.arc(box, start, end, fill=255, width=self._width(width))
            for x, y in ends:
                self._dot(d, x, y, width / 2)

        self._paint(draw, colour)

    def line(self, points, width, colour):
        """A polyline with round ends and joints."""

        def draw(d):
            d.line(self._xy(points), fill=255, width=self._width(width), joint="curve")
            for x, y in points:
                self._dot(d, x, y, width / 2)

        self._paint(draw, colour)

    def _dot(self, d, x, y, radius):
        d.ellipse(self._box(x - radius, y - radius, x + radius, y + radius), fill=255)

    def finish(self):
        # The reduction averages premultiplied colours, so edges take no dark fringe from transparent pixels.
        return self.image.resize((self.side, self.side), Image.Resampling.BOX)


OUTLINE = (52, 56, 64)
BLUE_LIGHT, BLUE_DARK, BLUE_EDGE = (92, 154, 236), (30, 88, 186), (20, 60, 130)
TEAL_LIGHT, TEAL_DARK, TEAL_EDGE = (60, 186, 176), (22, 112, 140), (14, 76, 96)
WHITE = (255, 255, 255)


def small_photo(c, x0, y0, x1, y1):
    """A landscape in a frame: sky, sun and a green hill."""
    c.rectangle(x0, y0, x1, y1, Gradient((0, y0), (120, 180, 240), (0, y1), (200, 228, 250)))
    w, h = x1 - x0, y1 - y0
    c.circle(x0 + w * 0.72, y0 + h * 0.3, h * 0.14, (250, 200, 60))
    c.polygon([(x0, y1), (x0, y0 + h * 0.62), (x0 + w * 0.35, y0 + h * 0.45), (x0 + w * 0.7, y0 + h * 0.68),
               (x1, y0 + h * 0.55), (x1, y1)], Gradient((0, y0 + h * 0.5), (96, 178, 80), (0, y1), (52, 128, 52)))
    c.rectangle(x0, y0, x1, y1, (0, 0, 0, 0), outline=OUTLINE, width=1.0)


def tool_open():
    c = Canvas(24)
    edge = (136, 90, 20)
    # The back of the folder with its tab, a sheet of paper in it, and the open front.
    c.polygon([(1.5, 4), (8.5, 4), (10.5, 6), (20.5, 6), (20.5, 19), (1.5, 19)],
              Gradient((0, 4), (226, 170, 60), (0, 19), (196, 136, 36)), outline=edge)
    c.rectangle(4.5, 7.5, 18.5, 15, WHITE, outline=(150, 150, 150), width=0.8)
    for y in (9.5, 11.5):
        c.line([(6.5, y), (16.5, y)], 0.7, (170, 176, 190))
    c.polygon([(5, 10), (23, 10), (19.5, 20), (1.5, 20)],
              Gradient((0, 10), (252, 220, 110), (0, 20), (236, 178, 56)), outline=edge)
    return c.finish()


def tool_resize():
    c = Canvas(24)
    # The larger size as a dashed frame, the picture at its smaller size, and an arrow from one to the other.
    dash_colour = (90, 100, 118)
    for start in range(3, 21, 4):
        c.line([(start, 2.5), (min(start + 2, 21.5), 2.5)], 1.0, dash_colour)
        c.line([(21.5, start), (21.5, min(start + 2, 21.5))], 1.0, dash_colour)
    c.line([(2.5, 2.5), (2.5, 8.5)], 1.0, dash_colour)
    c.line([(15.5, 21.5), (21.5, 21.5)], 1.0, dash_colour)
    small_photo(c, 2, 11, 13, 22)
    c.line([(12.5, 11.5), (19, 5)], 2.0, BLUE_DARK)
    c.polygon([(20.8, 3.2), (20.8, 10.2), (13.8, 3.2)], BLUE_DARK)
    return c.finish()


def photo_card(c, x0, y0, x1, y1):
    c.rectangle(x0, y0, x1, y1, WHITE, outline=OUTLINE, width=0.9, radius=0.8)
    small_photo(c, x0 + 1.5, y0 + 1.5, x1 - 1.5, y1 - 1.5)


def tool_new_batch():
    c = Canvas(24)
    # A stack of pictures and a plus sign for the new list.
    photo_card(c, 8, 1.5, 22, 12.5)
    photo_card(c, 5, 4.5, 19, 15.5)
    photo_card(c, 2, 7.5, 16, 18.5)
    c.circle(17.5, 17.5, 6, Gradient((0, 12), (104, 200, 92), (0, 23), (40, 140, 44)), outline=(26, 96, 30))
    c.line([(17.5, 14.5), (17.5, 20.5)], 2.2, WHITE)
    c.line([(14.5, 17.5), (20.5, 17.5)], 2.2, WHITE)
    return c.finish()


def tool_preview():
    c = Canvas(24)
    # A magnifying glass: a lens the background shows through, with a light reflection.
    c.line([(15, 15), (21, 21)], 3.6, (64, 46, 30))
    c.line([(15.6, 15.6), (20.6, 20.6)], 1.4, (140, 104, 70))
    c.circle(10, 10, 8, Gradient((4, 4), (220, 238, 255, 170), (16, 16), (120, 170, 230, 150)))
    c.arc(10, 10, 6.2, 200, 260, 1.4, (255, 255, 255, 220))
    c.ring(10, 10, 8, 2.0, OUTLINE)
    return c.finish()


def round_badge(c, light, dark, edge):
    c.circle(12, 12, 10.5, Gradient((6, 2), light, (18, 22), dark), outline=edge, width=1.0)
    c.arc(12, 12, 9.2, 200, 290, 1.2, (255, 255, 255, 90))


def tool_help():
    c = Canvas(24)
    round_badge(c, BLUE_LIGHT, BLUE_DARK, BLUE_EDGE)
    # A question mark: a hook, its stem and the dot.
    c.arc(12, 9.6, 4.6, 190, 395, 2.4, WHITE)
    c.line([(14.9, 12.4), (12.3, 13.6), (12.3, 14.8)], 2.4, WHITE)
    c.circle(12.3, 18.1, 1.45, WHITE)
    return c.finish()


def tool_about():
    c = Canvas(24)
    round_badge(c, TEAL_LIGHT, TEAL_DARK, TEAL_EDGE)
    # The letter i of information.
    c.circle(12, 7, 1.6, WHITE)
    c.line([(12, 10.8), (12, 17.4)], 2.6, WHITE)
    c.line([(10.2, 10.8), (12, 10.8)], 1.4, WHITE)
    c.line([(10, 18), (14, 18)], 1.4, WHITE)
    return c.finish()


def about_logo():
    c = Canvas(128)
    # A round badge with a small picture growing into a large frame along a diagonal arrow.
    c.circle(64, 64, 62, Gradient((20, 10), (214, 224, 236), (108, 118), (120, 136, 160)))
    c.circle(64, 64, 56, Gradient((24, 16), (44, 110, 210), (104, 112), (16, 130, 140)),
             outline=(14, 56, 110), width=1.5)
    c.polygon([(12, 64), (20, 40), (40, 20), (64, 12), (88, 20), (108, 40), (116, 64), (106, 56), (88, 44),
               (64, 38), (40, 44), (22, 56)], (255, 255, 255, 36))
    c.rectangle(42, 26, 100, 84, (255, 255, 255, 40), outline=WHITE, width=3.2, radius=7)
    tile = 7.0
    shades = [(255, 214, 90), (255, 168, 72), (236, 112, 84), (255, 236, 150), (250, 190, 80)]
    for row in range(4):
        for column in range(4):
            x, y = 26 + column * tile, 74 + row * tile
            c.rectangle(x, y, x + tile, y + tile, shades[(row * 3 + column * 2) % len(shades)])
    c.rectangle(26, 74, 26 + 4 * tile, 74 + 4 * tile, (0, 0, 0, 0), outline=WHITE, width=2.4, radius=1)
    c.line([(58, 70), (78, 50)], 5.0, WHITE)
    c.polygon([(88, 40), (88, 62), (66, 40)], WHITE)
    return c.finish()
