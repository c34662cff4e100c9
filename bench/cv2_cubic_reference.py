#!/usr/bin/python3
"""OpenCV reference for bench/scale_cc_bench.cpp (run it right after that
program): INTER_CUBIC resize (a = -0.75) of a
21600 x 4096 8-bit gray band by 1.5 and to 2/3, one thread, timing only the
resize. Prints the median and best of several runs as MB/s of input bytes
(10^6 bytes to the MB), as the C++ benchmark counts them."""
import statistics
import time

import cv2
import numpy as np

WIDTH, HEIGHT = 21600, 4096
RUNS = 9


def measure(band, size):
    times = []
    for _ in range(RUNS):
        start = time.perf_counter()
        out = cv2.resize(band, size, interpolation=cv2.INTER_CUBIC)
        times.append(time.perf_counter() - start)
        assert out.shape == (size[1], size[0])
    return statistics.median(times), min(times)


def main():
    cv2.setNumThreads(1)
    band = np.random.default_rng(7).integers(0, 256, (HEIGHT, WIDTH), dtype=np.uint8)
    mb = band.nbytes / 1e6
    for name, size in (("up 1.5", (WIDTH * 3 // 2, HEIGHT * 3 // 2)),
                       ("down 2/3", (WIDTH * 2 // 3, (HEIGHT * 2 + 1) // 3))):
        median, best = measure(band, size)
        print(f"cv2 {cv2.__version__} INTER_CUBIC {name} -> {size[0]}x{size[1]}: "
              f"median {median * 1e3:.1f} ms ({mb / median:.0f} MB/s), "
              f"best {best * 1e3:.1f} ms ({mb / best:.0f} MB/s)")


if __name__ == "__main__":
    main()
