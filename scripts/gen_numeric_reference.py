#!/usr/bin/env python3
"""Writes the reference data of the numeric check: random integers, decimals and doubles as exact
decimal texts, with the canonical texts of the operands and of their sum, difference and product,
computed by exact decimal arithmetic and the canonical-text rules written out here once more.

Usage: gen_numeric_reference.py [--output FILE] [--compare-with FILE]
With --compare-with, the written text is compared with FILE (exit 1 on a difference).
"""
import argparse
import decimal
import random
import sys
from decimal import Decimal

SEED = 20240607
COUNTS = {"integer": 700, "decimal": 700, "double": 600}
DECIMAL_PLACES = 50  # fraction digits of a decimal's text at extended precision
DOUBLE_DIGITS = 25   # the double precision setting at extended precision
DOUBLE_MAX = Decimal("1.7976931348623157e308")
DOUBLE_MIN = Decimal("2.2250738585072014e-308")

EXACT = decimal.Context(prec=5000, rounding=decimal.ROUND_HALF_UP, Emax=10**6, Emin=-10**6,
                        traps=[decimal.Inexact, decimal.InvalidOperation, decimal.Overflow])
ROUNDING = decimal.Context(prec=5000, rounding=decimal.ROUND_HALF_UP, Emax=10**6, Emin=-10**6,
                           traps=[decimal.InvalidOperation, decimal.Overflow])


# Every implicit operation (abs, normalize, comparisons) works at this precision too.
decimal.setcontext(ROUNDING)


def digits(rng, count):
    return "".join(rng.choice("0123456789") for _ in range(count))


def random_integer(rng):
    text = digits(rng, rng.randint(1, 25)).lstrip("0") or "0"
    return ("-" if rng.random() < 0.5 else "") + text


def random_decimal(rng):
    whole = digits(rng, rng.randint(0, 20))
    fraction = digits(rng, rng.randint(0, 30))
    if not (whole + fraction).strip("0"):
        fraction += "7"
    return ("-" if rng.random() < 0.5 else "") + (whole or "0") + "." + (fraction or "0")


def random_double(rng):
    mantissa = digits(rng, rng.randint(1, 22)).lstrip("0") or "3"
    point = rng.randint(1, len(mantissa))
    # Small exponents for the fixed-point texts, large ones for the exponent form, and
    # some near ±155 so that products leave the double range both ways.
    draw = rng.random()
    if draw < 0.4:
        exponent = rng.randint(-8, 8)
    elif draw < 0.8:
        exponent = rng.randint(-170, 170)
    else:
        exponent = rng.choice((1, -1)) * rng.randint(150, 175)
    text = mantissa[:point] + ("." + mantissa[point:] if point < len(mantissa) else "")
    return ("-" if rng.random() < 0.5 else "") + text + ("E" if rng.random() < 0.5 else "e") + str(exponent)


def decimal_text(value, places):
    """Integers as they are; other values rounded half away from zero to `places` fraction digits,
    trailing zeros and a bare point removed; never "-0"."""
    if value == value.to_integral_value():
        return "{:f}".format(value.quantize(Decimal(1), context=EXACT)).lstrip("+") if value else "0"
    rounded = value.quantize(Decimal(1).scaleb(-places, context=ROUNDING), context=ROUNDING)
    text = "{:f}".format(rounded)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def limited(value):
    """A double's exact value within the double range: 'INF', '-INF', '0', '-0' or the value."""
    magnitude = abs(value)
    if magnitude > DOUBLE_MAX:
        return "-INF" if value < 0 else "INF"
    if magnitude < DOUBLE_MIN:
        return "-0" if value < 0 else "0"
    return value


def round_mantissa(magnitude, exponent, places):
    """magnitude / 10^exponent with `places` digits after the point, halves away from zero."""
    return magnitude.scaleb(-exponent, context=ROUNDING).quantize(Decimal(1).scaleb(-places, context=ROUNDING),
                                                                  context=ROUNDING)


def double_text(value):
    value = limited(value)
    if isinstance(value, str):
        return value
    magnitude = abs(value)
    if Decimal("0.000001") <= magnitude < Decimal(1000000):
        return decimal_text(value, DOUBLE_DIGITS)
    significant = len(magnitude.normalize().as_tuple().digits)
    places = max(min(DOUBLE_DIGITS, significant - 1), 1)
    exponent = magnitude.adjusted()
    mantissa = round_mantissa(magnitude, exponent, places)
    if mantissa >= 10:  # rounding carried into a new digit
        exponent += 1
        mantissa = round_mantissa(magnitude, exponent, places)
    sign = "-" if value < 0 else ""
    # No zeros end the mantissa, beyond the one digit the point needs.
    digits = "{:f}".format(mantissa).rstrip("0")
    if digits.endswith("."):
        digits += "0"
    return "{}{}E{}".format(sign, digits, exponent)


def operand(kind, text):
    value = Decimal(text)
    if kind == "double":
        limit = limited(value)
        return Decimal(0) if isinstance(limit, str) else value
    return value


def canonical(kind, value):
    if kind == "double":
        if value == 0:
            return "0"
        return double_text(value)
    return decimal_text(value, DECIMAL_PLACES)


def lines():
    rng = random.Random(SEED)
    makers = {"integer": random_integer, "decimal": random_decimal, "double": random_double}
    yield "# Generated by scripts/gen_numeric_reference.py; do not edit."
    yield "# kind a b canonical(a) canonical(a+b) canonical(a-b) canonical(a*b)"
    for kind, count in COUNTS.items():
        for _ in range(count):
            a_text, b_text = makers[kind](rng), makers[kind](rng)
            a, b = operand(kind, a_text), operand(kind, b_text)
            results = [EXACT.add(a, b), EXACT.subtract(a, b), EXACT.multiply(a, b)]
            yield " ".join([kind, a_text, b_text, canonical(kind, a)] + [canonical(kind, r) for r in results])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--output", default="tests/data/items/numeric-reference.txt")
    parser.add_argument("--compare-with")
    args = parser.parse_args()
    text = "\n".join(lines()) + "\n"
    with open(args.output, "w") as out:
        out.write(text)
    if args.compare_with:
        with open(args.compare_with) as committed:
            if committed.read() != text:
                print("the committed reference differs from the generator's output", file=sys.stderr)
                return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
