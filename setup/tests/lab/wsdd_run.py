#!/usr/bin/python3
"""Runs Debian's wsdd with the arguments given. Its API server still passes
asyncio's "loop" argument, which Python 3.10 removed; it is dropped here so
that "list" can be asked. Nothing else of wsdd is touched."""
import asyncio
import runpy
import sys


def without_loop(function):
    def call(*args, **kwargs):
        kwargs.pop("loop", None)
        return function(*args, **kwargs)
    return call


asyncio.start_server = without_loop(asyncio.start_server)
asyncio.start_unix_server = without_loop(asyncio.start_unix_server)
sys.argv = ["wsdd"] + sys.argv[1:]
runpy.run_path("/usr/sbin/wsdd", run_name="__main__")
