#!/usr/bin/env python3
"""Writes the expected draws of the subtractive generator for a few seeds.

Written from the generator's published steps, independently of the C++ code, so that the test
compares two separate readings of them. Run from the repository root:
    python3 tests/framework/base/random_source_reference.py > tests/framework/base/fixtures/random_source_expected.txt
"""
import struct

MBIG = 2147483647
MSEED = 161803398
D = struct.unpack('>d', bytes.fromhex('3E00000000200000'))[0]


def wrap32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= (1 << 31) else v


def seeded(s):
    seed = [0] * 56
    mj = wrap32(MSEED + s) if s < 0 else wrap32(MSEED - s)
    seed[55] = mj
    mk = 1
    for i in range(1, 55):
        ii = (21 * i) % 55
        seed[ii] = mk
        mk = wrap32(mj - mk)
        if mk < 0:
            mk = wrap32(mk + MBIG)
        mj = seed[ii]
    for _ in range(4):
        for i in range(1, 56):
            seed[i] = wrap32(seed[i] - seed[1 + (i + 30) % 55])
            if seed[i] < 0:
                seed[i] = wrap32(seed[i] + MBIG)
    return {'seed': seed, 'inext': 0, 'inextp': 31}


def draw(g):
    g['inext'] += 1
    if g['inext'] >= 56:
        g['inext'] = 1
    g['inextp'] += 1
    if g['inextp'] >= 56:
        g['inextp'] = 1
    seed = g['seed']
    r = wrap32(seed[g['inext']] - seed[g['inextp']])
    if r < 0:
        r = wrap32(r + MBIG)
    seed[g['inext']] = r
    sample = r * D
    return int(sample * 2147483647.0)  # int() truncates toward zero


SEEDS = [0, 1, -1, 42, 123456789, 2147483647, -2147483648, 161803398, -161803398]
COUNT = 64

for s in SEEDS:
    g = seeded(s)
    print(s, ' '.join(str(draw(g)) for _ in range(COUNT)))
