#!/usr/bin/env python3
"""Fails unless make_art.py, run again, writes the committed BMP files byte
for byte (and no file the folder lacks)."""
import filecmp
import os
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as out:
    subprocess.run([sys.executable, os.path.join(here, "make_art.py"), out], check=True)
    made = sorted(os.listdir(out))
    bad = [n for n in made if not filecmp.cmp(os.path.join(out, n), os.path.join(here, n), shallow=False)]
    committed = sorted(n for n in os.listdir(here) if n.endswith(".bmp"))
    if bad or made != committed:
        print("differ:", bad, "made:", made, "committed:", committed)
        sys.exit(1)
print("%d bitmaps reproduced" % len(made))
