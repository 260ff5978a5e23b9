#!/usr/bin/env python3
"""Which embedded files of a running game have pages resident, from /proc/PID/pagemap.

  bench/resident_files.py PID BUILD_DIR

BUILD_DIR is the build the program came from (its generated/embedded_index.cpp names the
files). Prints, for each embedded file with a page mapped, the kB mapped against its size, then
the totals. Run as root: without CAP_SYS_ADMIN the kernel hides which pages are present.
Not a test: what is resident depends on the kernel and on the program file's page cache.
"""
import os
import re
import struct
import subprocess
import sys

PAGE = 4096


def main():
    pid, build = int(sys.argv[1]), sys.argv[2]
    program = os.readlink(f"/proc/{pid}/exe")
    base, ranges = None, []
    with open(f"/proc/{pid}/maps") as maps:
        for line in maps:
            fields = line.split()
            if len(fields) >= 6 and fields[5] == program:
                lo, hi = (int(x, 16) for x in fields[0].split("-"))
                if base is None:
                    base = lo - int(fields[2], 16)
                ranges.append((lo, hi))
    present = set()
    with open(f"/proc/{pid}/pagemap", "rb") as pagemap:
        for lo, hi in ranges:
            for address in range(lo, hi, PAGE):
                pagemap.seek(address // PAGE * 8)
                if struct.unpack("<Q", pagemap.read(8))[0] >> 63 & 1:
                    present.add(address - base)
    symbols = {}
    nm = subprocess.run(["nm", program], capture_output=True, text=True, check=True).stdout
    for line in nm.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[2].startswith("tervik_res_"):
            symbols[fields[2]] = int(fields[0], 16)
    with open(os.path.join(build, "generated", "embedded_index.cpp")) as index:
        names = re.findall(r'\{"([^"]+)", tervik_res_(\d+), ', index.read())
    in_files = 0
    for name, i in sorted(names):
        begin, end = symbols[f"tervik_res_{i}"], symbols[f"tervik_res_{i}_end"]
        pages = sum(1 for a in range(begin // PAGE * PAGE, end, PAGE) if a in present)
        if pages:
            in_files += pages * 4
            print(f"{pages * 4:6d} kB of {(end - begin) // 1024:6d} kB  {name}")
    print(f"program file resident: {len(present) * 4} kB; in embedded files: {in_files} kB")


if __name__ == "__main__":
    main()
