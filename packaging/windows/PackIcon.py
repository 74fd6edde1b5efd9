#!/usr/bin/python3
"""Packs square PNG pictures into one Windows icon file (.ico).

    PackIcon.py <out.ico> <picture.png>...

Each picture becomes one entry of the icon, stored as PNG (Windows Vista and
later read PNG entries of any size up to 256 pixels).
"""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG picture")
    return struct.unpack(">II", data[16:24])


def main(out_path, pictures):
    entries = []
    for path in pictures:
        with open(path, "rb") as f:
            data = f.read()
        width, height = png_size(data)
        if width != height or not 1 <= width <= 256:
            raise ValueError(f"{path}: {width}x{height} is not a square of at most 256")
        entries.append((width, data))
    offset = 6 + 16 * len(entries)
    header = struct.pack("<HHH", 0, 1, len(entries))
    directory = b""
    for size, data in entries:
        byte = size % 256  # 0 stands for 256
        directory += struct.pack("<BBBBHHII", byte, byte, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out_path, "wb") as f:
        f.write(header + directory + b"".join(data for _, data in entries))


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
