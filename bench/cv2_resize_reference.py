#!/usr/bin/python3
"""OpenCV reference for bench/scale_li_bench.cpp (INTER_LINEAR, the default)
and bench/scale_cc_bench.cpp (--interpolation cubic: INTER_CUBIC, a = -0.75;
run it right after that program): resize of a 21600 x 4096 8-bit gray band
by 1.5 and to 2/3, one thread, timing only the resize into a destination
array made before the timing (as the C++ benchmarks write theirs). Prints the median and
best of several runs as MB/s of input bytes (10^6 bytes to the MB), as the
C++ benchmarks count them, and the median processor time (compare it with
the benchmarks' CPU column on a loaded machine)."""
import argparse
import statistics
import time

import cv2
import numpy as np

WIDTH, HEIGHT = 21600, 4096
RUNS = 9
INTERPOLATIONS = {"linear": ("INTER_LINEAR", cv2.INTER_LINEAR),
                  "cubic": ("INTER_CUBIC", cv2.INTER_CUBIC)}


def measure(band, size, interpolation):
    times, cpu = [], []
    out = np.zeros((size[1], size[0]), dtype=np.uint8)
    for _ in range(RUNS):
        start, start_cpu = time.perf_counter(), time.process_time()
        cv2.resize(band, size, dst=out, interpolation=interpolation)
        cpu.append(time.process_time() - start_cpu)
        times.append(time.perf_counter() - start)
    assert out.any()
    return statistics.median(times), min(times), statistics.median(cpu)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--interpolation", choices=sorted(INTERPOLATIONS),
                        default="linear")
    label, interpolation = INTERPOLATIONS[parser.parse_args().interpolation]
    cv2.setNumThreads(1)
    band = np.random.default_rng(7).integers(0, 256, (HEIGHT, WIDTH), dtype=np.uint8)
    mb = band.nbytes / 1e6
    for name, size in (("up 1.5", (WIDTH * 3 // 2, HEIGHT * 3 // 2)),
                       ("down 2/3", (WIDTH * 2 // 3, (HEIGHT * 2 + 1) // 3))):
        median, best, cpu = measure(band, size, interpolation)
        print(f"cv2 {cv2.__version__} {label} {name} -> {size[0]}x{size[1]}: "
              f"median {median * 1e3:.1f} ms ({mb / median:.0f} MB/s), "
              f"best {best * 1e3:.1f} ms ({mb / best:.0f} MB/s), "
              f"processor median {cpu * 1e3:.1f} ms")


if __name__ == "__main__":
    main()
