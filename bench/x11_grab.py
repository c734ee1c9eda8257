"""A picture of part of a window, taken from the X server, for the live figures' screen watchers:
grabber(window, x, y, w, h) gives a function that returns that rectangle's bytes now, so a
watcher can tell when it changes or shows a reading."""

import ctypes
import ctypes.util

_X = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


_X.XOpenDisplay.restype = ctypes.c_void_p
_X.XOpenDisplay.argtypes = [ctypes.c_char_p]
_X.XGetImage.restype = ctypes.POINTER(_XImage)
_X.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                         ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
_X.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
_display = None


def grabber(window, x, y, w, h):
    global _display
    if _display is None:
        _display = _X.XOpenDisplay(None)

    def grab():
        image = _X.XGetImage(_display, window, x, y, w, h, 0xFFFFFFFF, 2)
        i = image.contents
        data = ctypes.string_at(i.data, i.bytes_per_line * i.height)
        _X.XDestroyImage(image)
        return data
    return grab
