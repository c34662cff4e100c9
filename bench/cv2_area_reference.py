#!/usr/bin/python3
"""OpenCV reference for bench/scale_pp_bench.cpp: INTER_AREA resize of a
21600 x 4096 8-bit gray band to 2/3 (14400 x 2731), one thread, timing only
the resize into a destination array made before the timing. Prints the median
and best of several runs as MB/s of input bytes (10^6 bytes to the MB), as the
C++ benchmark counts them, and the median processor time."""
import cv2
import numpy as np

from cv2_resize_reference import HEIGHT, WIDTH, measure


def main():
    cv2.setNumThreads(1)
    band = np.random.default_rng(7).integers(0, 256, (HEIGHT, WIDTH), dtype=np.uint8)
    size = (WIDTH * 2 // 3, (HEIGHT * 2 + 1) // 3)
    median, best, cpu = measure(band, size, cv2.INTER_AREA)
    mb = band.nbytes / 1e6
    print(f"cv2 {cv2.__version__} INTER_AREA down 2/3 -> {size[0]}x{size[1]}: "
          f"median {median * 1e3:.1f} ms ({mb / median:.0f} MB/s), "
          f"best {best * 1e3:.1f} ms ({mb / best:.0f} MB/s), "
          f"processor median {cpu * 1e3:.1f} ms")


if __name__ == "__main__":
    main()
