#!/usr/bin/env python3
"""Draws the buttons of the device page's LAN discovery panel (run from
anywhere; no dependencies).

Lanprobe/Refresh.png, Refresh_hover.png: 24 x 24 circular arrow (the
device page's refresh picture), light grey and, under the mouse, white.
Lanprobe/Show.png, Show_hover.png: 24 x 24 chevron pointing up (the panel
opens upwards) above a short bar (the panel's edge).
Lanprobe/Hide.png, Hide_hover.png: the same chevron pointing down.
All on transparent, anti-aliased, in the colours of the dark skin.
"""
import os

import draw_devicemanage_images as device
from pngfile import picture_folder

WHITE = (0xFF, 0xFF, 0xFF)


def chevron(up, colour):
    def at(x, y):
        tip_y, arm_y = (7.5, 13.5) if up else (13.5, 7.5)
        if device.bar(x, y, 6, arm_y, 12, tip_y, 2.4) or device.bar(x, y, 12, tip_y, 18, arm_y, 2.4):
            return colour
        if device.bar(x, y, 6, 18.5, 18, 18.5, 2.0):
            return colour
        return None
    return at


def recolour(shape, colour):
    def at(x, y):
        return colour if shape(x, y) is not None else None
    return at


if __name__ == "__main__":
    os.makedirs(picture_folder("Fleetdeck/resources/Images/Lanprobe"), exist_ok=True)
    os.chdir(picture_folder("Fleetdeck/resources/Images/Lanprobe"))
    for suffix, colour in (("", device.GREY), ("_hover", WHITE)):
        device.write_png("Refresh" + suffix + ".png", 24, recolour(device.refresh, colour))
        device.write_png("Show" + suffix + ".png", 24, chevron(True, colour))
        device.write_png("Hide" + suffix + ".png", 24, chevron(False, colour))
