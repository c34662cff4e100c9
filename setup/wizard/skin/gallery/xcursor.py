#!/usr/bin/env python3
"""Prints the X server's current cursor as "WIDTH HEIGHT XHOT YHOT OPAQUE"
(OPAQUE: pixels with any alpha), read through the XFixes extension."""
import ctypes
import ctypes.util
import sys


class Image(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short), ("width", ctypes.c_ushort),
                ("height", ctypes.c_ushort), ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
x11.XFree.argtypes = [ctypes.c_void_p]
xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(Image)
xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("no display")
image = xfixes.XFixesGetCursorImage(display)
if not image:
    sys.exit("no cursor image")
i = image.contents
opaque = sum(1 for n in range(i.width * i.height) if (i.pixels[n] >> 24) & 0xFF)
print(i.width, i.height, i.xhot, i.yhot, opaque)
x11.XFree(image)
x11.XCloseDisplay(display)
