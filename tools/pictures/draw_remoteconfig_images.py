#!/usr/bin/env python3
"""Draws the pictures of the terminal remote-configuration frame (run from
anywhere; no dependencies).

DeviceManage/DeviceConfiguration/*.png, 20 x 20 tree pictures, light grey:
DeviceOperation.png a gear, PasswordConfig.png a padlock,
TimezoneConfig.png a globe, SecurityConfig.png a shield, LogoConfig.png a
picture frame with a hill and a sun, adjustTime.png a clock face,
TermimalDebugging.png a screen with a prompt, DeviceRef.png two chain
links, ChannelRef.png a camera.
Common/Search.png: 16 x 16 magnifier, the search boxes' button.
All on transparent, anti-aliased, in the colours of the dark skin.
"""
import math
import os

import draw_devicemanage_images as device
from pngfile import picture_folder

GREY = device.GREY
bar = device.bar
ring = device.ring_arc
frame = device.frame_ring


def circle(x, y, cx, cy, radius, width):
    return abs(math.hypot(x - cx, y - cy) - radius) <= width / 2


def disc(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) <= radius


def gear(x, y):
    d = math.hypot(x - 10, y - 10)
    angle = math.degrees(math.atan2(x - 10, 10 - y)) % 45
    tooth = 7.0 <= d <= 9.0 and (angle < 12 or angle > 33)
    return GREY if (circle(x, y, 10, 10, 5.5, 2.2) or tooth) else None


def padlock(x, y):
    body = 4 <= x <= 16 and 9 <= y <= 17.5 and not disc(x, y, 10, 12.5, 1.4)
    shackle = ring(x, y, 10, 8, 3.6, 1.8, 100, 260) or bar(x, y, 6.4, 8, 6.4, 9.5, 1.8) or bar(x, y, 13.6, 8, 13.6, 9.5, 1.8)
    return GREY if (body or shackle) else None


def globe(x, y):
    on = circle(x, y, 10, 10, 7.5, 1.6) or bar(x, y, 2.5, 10, 17.5, 10, 1.4) or bar(x, y, 10, 2.5, 10, 17.5, 1.4)
    meridian = abs(((x - 10) / 3.8) ** 2 + ((y - 10) / 7.5) ** 2 - 1) < 0.2
    return GREY if (on or meridian) else None


def shield(x, y):
    def inside(x, y, inset):
        top, bottom = 2.5 + inset, 18 - inset
        if not top <= y <= bottom:
            return False
        half = (7 - inset) if y < 10 else (7 - inset) * (bottom - y) / (bottom - 10)
        return abs(x - 10) <= half
    if inside(x, y, 0) and not inside(x, y, 1.7):
        return GREY
    check = bar(x, y, 6.8, 10, 9.2, 12.6, 1.6) or bar(x, y, 9.2, 12.6, 13.4, 7.6, 1.6)
    return GREY if check else None


def picture(x, y):
    if frame(x, y, 2, 4, 18, 16, 1.5):
        return GREY
    if disc(x, y, 13.5, 7.8, 1.6):
        return GREY
    hill = 4 <= x <= 16 and y >= 9 + abs(x - 8) * 0.9 and y <= 14.5
    return GREY if hill else None


def clock(x, y):
    on = circle(x, y, 10, 10, 7.5, 1.6) or bar(x, y, 10, 10, 10, 5, 1.6) or bar(x, y, 10, 10, 13.5, 12, 1.6)
    return GREY if on else None


def terminal(x, y):
    if frame(x, y, 2, 3.5, 18, 15.5, 1.5) or bar(x, y, 7, 17.5, 13, 17.5, 1.5):
        return GREY
    prompt = bar(x, y, 5.5, 7, 8, 9.5, 1.4) or bar(x, y, 8, 9.5, 5.5, 12, 1.4) or bar(x, y, 9.5, 12, 13.5, 12, 1.4)
    return GREY if prompt else None


def links(x, y):
    def link(cx, cy):
        dx, dy = (x - cx + y - cy) / math.sqrt(2), (x - cx - (y - cy)) / math.sqrt(2)
        d = ((dx / 5.2) ** 2 + (dy / 2.8) ** 2) ** 0.5
        return 0.72 <= d <= 1.0
    return GREY if (link(7, 13) or link(13, 7)) else None


def camera(x, y):
    body = 2 <= x <= 13.5 and 6 <= y <= 14
    lens_cut = disc(x, y, 7.5, 10, 2.0)
    snout = 13.5 <= x <= 18 and abs(y - 10) <= 1.0 + (x - 13.5) * 0.7
    return GREY if ((body and not lens_cut) or snout) else None


def magnifier(x, y):
    on = circle(x, y, 6.5, 6.5, 4.2, 1.6) or bar(x, y, 9.6, 9.6, 14, 14, 2.0)
    return GREY if on else None


PICTURES = {
    "DeviceOperation.png": gear,
    "PasswordConfig.png": padlock,
    "TimezoneConfig.png": globe,
    "SecurityConfig.png": shield,
    "LogoConfig.png": picture,
    "adjustTime.png": clock,
    "TermimalDebugging.png": terminal,
    "DeviceRef.png": links,
    "ChannelRef.png": camera,
}


if __name__ == "__main__":
    folder = picture_folder("Fleetdeck/resources/Images/DeviceManage/DeviceConfiguration")
    os.makedirs(folder, exist_ok=True)
    for name, shape in PICTURES.items():
        device.write_png(os.path.join(folder, name), 20, shape)
    device.write_png(os.path.join(picture_folder("Fleetdeck/resources/Images/Common"), "Search.png"), 16, magnifier)
