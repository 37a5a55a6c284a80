#!/usr/bin/env python3
"""Writes the engine fuzzer's seed corpus into tests/fuzz/corpus/.

Each seed is the raw little-endian layout the harness decodes: the fields of
_argument_t in declaration order (int32 or double each), then the validation
kind as an int32. Re-run after changing that layout.
"""
import math
import pathlib
import struct

LAYOUT = "<ii6di6di" + "i"

SEEDS = {
    #                cp  ea  S      X      T        r      q      vol   steps aux1-4         target  tol    skip kind
    "euro_call":    (0, 0, 100.0, 100.0, 1.0,     0.05,  0.0,   0.2,  20, 0, 0, 0, 0,  10.4506, 0.001, 0, 0),
    "amer_put":     (1, 1, 100.0, 110.0, 60 / 365, 0.025, 0.01, 0.3,  20, 0, 0, 0, 0,  11.404,  0.001, 0, 1),
    "amer_call_iv": (0, 1, 100.0, 90.0,  0.5,     0.03,  0.02,  0.25, 7,  0, 0, 0, 0,  14.0,    0.001, 1, 1),
    "target_low":   (0, 0, 100.0, 100.0, 1.0,     0.05,  0.0,   0.2,  1,  0, 0, 0, 0,  1.0,     0.001, 0, 0),
    "zero_time":    (1, 1, 100.0, 100.0, 0.0,     0.0,   0.0,   0.3,  3,  0, 0, 0, 0,  5.0,     0.001, 0, 2),
    "zero_strike":  (0, 0, 50.0,  0.0,   2.0,     0.01,  0.04,  0.5,  2,  1, 2, 3, 4,  40.0,    0.0,   0, 3),
    "non_finite":   (1, 1, math.inf, 100.0, 1.0,  0.05,  0.0,   math.nan, 40, 0, 0, 0, 0, -1.0, 0.001, 0, 4),
    "huge_steps":   (0, 1, 100.0, 100.0, 1.0,     0.05,  0.0,   0.2,  2**31 - 1, 0, 0, 0, 0, 10.0, 0.001, 0, 1),
    "bad_enums":    (2, 7, -1.0,  -5.0,  -1.0,    -0.1,  -0.1,  0.0,  -4, -1, -1, -1, -1, 0.0,   0.0,   2, 5),
    "subnormal":    (0, 1, 5e-324, 1e308, 1e-300, 1e300, 5e-324, 1e-310, 63, 0, 0, 0, 0, 1e-320, 1e-320, 0, 1),
}


def main():
    corpus = pathlib.Path(__file__).resolve().parent.parent / "tests" / "fuzz" / "corpus"
    corpus.mkdir(parents=True, exist_ok=True)
    for name, fields in SEEDS.items():
        (corpus / name).write_bytes(struct.pack(LAYOUT, *fields))


if __name__ == "__main__":
    main()
