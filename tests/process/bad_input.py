#!/usr/bin/env python3
"""Runs gildmere-roll, as a process, with a table of bad command lines.

Each must end with exit status 2 within a few seconds, print nothing on
stdout, and print exactly one line on stderr: "gildmere-roll: " and a message
of printable text, short enough to read, however long or strange the
argument. One good call first shows the program under test runs at all.
Then, where there is a /dev/full, every kind of output is sent to it: each
call must end with exit status 1 and one such line.

usage: bad_input.py PATH-TO-gildmere-roll
"""

import os
import subprocess
import sys

LONG = 100_000
MOST_ERROR_BYTES = 300  # an error quotes a long value cut, never whole

# Each case: a name, the arguments, and optionally what the error must say.
CASES = [
    # treasure types
    ("unknown letter, a digit", ["7"]),
    ("unknown letter among good ones", ["AB?Z"]),
    ("blank inside the types", ["A B"]),
    ("lower-case letter", ["a"]),
    ("lower-case after capitals", ["AAz"]),
    ("no types at all", []),
    ("empty types argument", [""]),
    ("empty types after good ones", ["A", ""]),
    ("no types after options", ["--count", "5", "--json"]),
    ("a lone dash", ["-"]),
    # --seed
    ("--seed not a number", ["--seed", "x", "A"]),
    ("--seed empty", ["--seed", "", "A"]),
    ("--seed with a plus sign", ["--seed", "+5", "A"]),
    ("--seed in hexadecimal", ["--seed", "0x10", "A"]),
    ("--seed with an exponent", ["--seed", "1e3", "A"]),
    ("--seed with a fraction", ["--seed", "1.5", "A"]),
    ("--seed with a leading blank", ["--seed", " 5", "A"]),
    ("--seed with a trailing blank", ["--seed", "5 ", "A"]),
    ("--seed with digits and letters", ["--seed", "12x", "A"]),
    ("--seed with an equals sign and junk", ["--seed=1=2", "A"]),
    ("--seed negative", ["--seed", "-1", "A"]),
    ("--seed one past 32 bits", ["--seed", "4294967296", "A"]),
    ("--seed past 64 bits", ["--seed", "99999999999999999999999999", "A"]),
    ("--seed without a value", ["A", "--seed"]),
    ("--seed twice", ["--seed", "1", "--seed", "2", "A"]),
    ("--seed a word other than random", ["--seed", "rand", "A"],
     "expected a whole number from 0 to 4294967295 or 'random'"),
    ("--seed random in capitals", ["--seed", "RANDOM", "A"]),
    ("--seed random twice", ["--seed", "random", "--seed", "random", "A"]),
    ("--seed random without types", ["--seed", "random"], "no treasure types given"),
    # --count
    ("--count not a number", ["--count", "abc", "A"]),
    ("--count empty", ["--count", "", "A"]),
    ("--count with a separator", ["--count", "1_000", "A"]),
    ("--count swallowing the types", ["--count", "A"]),
    ("--count zero", ["--count", "0", "A"]),
    ("--count negative", ["--count", "-5", "A"]),
    ("--count one past its most", ["--count", "1000000001", "A"]),
    ("--count past 64 bits", ["--count", "18446744073709551616", "A"]),
    ("--count without a value", ["A", "--count"]),
    # --split
    ("--split one", ["--split", "1", "A"], "--split '1' is out of range"),
    ("--split thirteen", ["--split", "13", "A"], "--split '13' is out of range"),
    ("--split not a number", ["--split", "four", "A"]),
    ("--split without a value", ["A", "--split"],
     "--split needs a value: a whole number from 2 to 12"),
    ("--split twice", ["--split", "2", "--split", "3", "A"]),
    ("--split with --stats", ["--stats", "--split", "2", "A"],
     "--split cannot be used with --stats"),
    # --pay-in
    ("--pay-in an unknown kind", ["--pay-in", "electrum", "A"],
     "--pay-in: 'electrum' is not a coin kind"),
    ("--pay-in an empty list", ["--pay-in", "", "A"], "--pay-in: it names no coins"),
    ("--pay-in a kind twice", ["--pay-in", "gold,silver,gold", "A"], "--pay-in: gold is named twice"),
    ("--pay-in fewest with kinds", ["--pay-in", "fewest,copper", "A"],
     "--pay-in: fewest stands alone"),
    ("--pay-in a trailing comma", ["--pay-in", "gold,", "A"]),
    ("--pay-in a terminal escape", ["--pay-in", "gold\x1b]0;owned\x07", "A"]),
    ("--pay-in without a value", ["A", "--pay-in"], "--pay-in needs a value"),
    ("--pay-in twice", ["--pay-in", "gold", "--pay-in", "gold", "A"]),
    ("--pay-in with --types", ["--types", "--pay-in", "gold"], "--types cannot be used with --pay-in"),
    # --by-type and --types
    ("--by-type alone", ["--by-type", "A"], "--by-type goes only with --stats"),
    ("--by-type with --json", ["--json", "--by-type", "A"], "--by-type goes only with --stats"),
    ("--by-type given a value", ["--stats", "--by-type=1", "A"], "--by-type takes no value"),
    ("--types with treasure types", ["--types", "A"], "--types takes no treasure types"),
    ("--types with types after --", ["--types", "--", "AZ"], "--types takes no treasure types"),
    ("--types with --seed", ["--types", "--seed", "3"], "--types cannot be used with --seed"),
    ("--types with --stats", ["--stats", "--types"], "--types cannot be used with --stats"),
    ("--types with --by-type", ["--types", "--by-type"], "--types cannot be used with --by-type"),
    ("--types given a value", ["--types=all"], "--types takes no value"),
    # options
    ("unknown long option", ["--bogus", "A"]),
    ("unknown short option", ["-x", "A"]),
    # an unknown option is named as one, whatever else is wrong
    ("unknown long option alone", ["--bogus"], "unknown option '--bogus'"),
    ("unknown short option alone", ["-x"], "unknown option '-x'"),
    ("capital -V alone", ["-V"], "unknown option '-V'"),
    ("-v after the types", ["A", "-v"], "unknown option '-v'"),
    ("unknown option and two output modes", ["--bogus", "--json", "--stats"],
     "unknown option '--bogus'"),
    ("negative number before the types", ["-5", "A"], "unknown option '-5'"),
    ("options ended by -- and nothing after", ["--"], "no treasure types given"),
    ("an option after --", ["--", "-V"], "'-' in '-V' is not a treasure type"),
    ("option in the wrong case", ["--JSON", "A"]),
    ("shortened option", ["--see", "1", "A"]),
    ("three dashes", ["---seed", "1", "A"]),
    ("flag given a value", ["--json=1", "A"]),
    ("--markdown given a word", ["--markdown=yes", "A"], "gildmere-roll: --markdown takes no value"),
    ("--csv given a number", ["--csv=1", "A"], "gildmere-roll: --csv takes no value"),
    ("--version given a value", ["--version=1"]),
    ("--help given a value", ["--help=no", "A"]),
    ("--json and --stats", ["--json", "--stats", "A"]),
    ("--stats and --trace", ["--stats", "--trace", "A"]),
    ("--json and --trace", ["--trace", "A", "--json"]),
    ("all three output modes", ["--json", "--stats", "--trace", "A"]),
    ("--markdown and --csv", ["--markdown", "--csv", "A"]),
    ("--csv and --json", ["--csv", "A", "--json"]),
    ("--markdown given a value", ["--markdown=yes", "A"]),
    # very long arguments
    ("100,000 capital letters", ["A" * LONG]),
    ("100,000 small letters", ["a" * LONG]),
    ("--seed of 100,000 digits", ["--seed", "9" * LONG, "A"]),
    ("--count of 100,000 digits", ["--count", "1" * LONG, "A"]),
    ("option name of 100,000 characters", ["--" + "x" * (LONG - 2), "A"]),
    ("many arguments, each bad", ["a"] * 10_000),
    # bytes beyond ASCII, and control characters
    ("letter with an umlaut (UTF-8)", ["\u00c4".encode()]),
    ("guillemet (UTF-8)", ["\u00bb".encode()]),
    ("right-to-left override", [b"A\xe2\x80\xaeZ"]),
    ("invalid UTF-8", [b"\xff\xfe"]),
    ("truncated UTF-8 after a letter", [b"A\xc3"]),
    ("overlong UTF-8", [b"\xc0\x80"]),
    ("UTF-8 surrogate", [b"\xed\xa0\x80"]),
    ("invalid UTF-8 as --seed", ["--seed", b"\xff", "A"]),
    ("non-ASCII digit as --count", ["--count", "\u0663".encode(), "A"]),
    ("invalid UTF-8 option", [b"--\xff", "A"]),
    ("line break inside the types", ["A\nB"]),
    ("carriage return inside the types", ["A\rB"]),
    ("terminal escape sequence", ["A\x1b[2J"]),
    ("tab inside --seed", ["--seed", "1\t2", "A"]),
]


# Calls whose output goes to a full device (/dev/full): each must end with
# exit status 1 and one line on stderr, as a roll whose output fails does.
UNWRITABLE = [
    ("help", ["--help"]),
    ("short help", ["-h"]),
    ("version", ["--version"]),
    ("a roll as text", ["A"]),
    ("a roll as JSON", ["--json", "A"]),
    ("a roll as Markdown", ["--markdown", "A"]),
    ("a roll as CSV", ["--csv", "A"]),
    ("a roll shared out", ["--split", "3", "A"]),
    ("a roll shared out as Markdown", ["--split", "3", "--markdown", "A"]),
    ("a roll from a random seed", ["--seed", "random", "A"]),
    ("statistics by type", ["--stats", "--by-type", "AZ"]),
    ("the treasure types", ["--types"]),
    ("statistics", ["--stats", "A"]),
    ("a trace", ["--trace", "A"]),
]
FULL_DEVICE = "/dev/full"


def as_bytes(arg):
    return arg if isinstance(arg, bytes) else arg.encode()


def run(program, args, stdout=subprocess.PIPE):
    return subprocess.run([program, *map(as_bytes, args)], stdin=subprocess.DEVNULL,
                          stdout=stdout, stderr=subprocess.PIPE, timeout=20)


def problems(result, status=2):
    """What is wrong with a bad call's result; empty when all is well."""
    found = []
    if result.returncode != status:
        found.append(f"exit status {result.returncode}, expected {status}")
    if result.stdout:
        found.append(f"{len(result.stdout)} bytes on stdout: {result.stdout[:120]!r}")
    err = result.stderr
    if err.count(b"\n") != 1 or not err.endswith(b"\n"):
        found.append(f"stderr is not one line: {err[:300]!r}")
    elif not err.startswith(b"gildmere-roll: ") or len(err) <= len(b"gildmere-roll: \n"):
        found.append(f"stderr does not name the program and the problem: {err!r}")
    if len(err) > MOST_ERROR_BYTES:
        found.append(f"the error has {len(err)} bytes, more than {MOST_ERROR_BYTES}")
    line = err[:-1]
    if any(byte < 0x20 or byte == 0x7F for byte in line):
        found.append(f"control characters in the error: {line[:300]!r}")
    try:
        line.decode("utf-8")
    except UnicodeDecodeError:
        found.append(f"the error is not UTF-8: {line[:300]!r}")
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    program = sys.argv[1]

    good = run(program, ["A"])
    if good.returncode != 0 or good.stderr or not good.stdout.startswith(b"Roll 1: type A\n"):
        print(f"{program} A: exit status {good.returncode}, stdout {good.stdout[:80]!r}, "
              f"stderr {good.stderr[:300]!r}; is this gildmere-roll?", file=sys.stderr)
        return 1

    failed = 0
    for name, args, *named in CASES:
        try:
            result = run(program, args)
            found = problems(result)
            if named and named[0].encode() not in result.stderr:
                found.append(f"the error does not say {named[0]!r}: {result.stderr[:300]!r}")
        except subprocess.TimeoutExpired:
            found = ["no end within 20 seconds"]
        if found:
            failed += 1
            print(f"FAIL {name}: " + "; ".join(found), file=sys.stderr)
    print(f"{len(CASES) - failed} of {len(CASES)} bad command lines rejected as they should be")

    if os.path.exists(FULL_DEVICE):
        full_failed = 0
        with open(FULL_DEVICE, "wb") as full:
            for name, args in UNWRITABLE:
                try:
                    found = problems(run(program, args, stdout=full), status=1)
                except subprocess.TimeoutExpired:
                    found = ["no end within 20 seconds"]
                if found:
                    full_failed += 1
                    print(f"FAIL {name} to {FULL_DEVICE}: " + "; ".join(found), file=sys.stderr)
        print(f"{len(UNWRITABLE) - full_failed} of {len(UNWRITABLE)} calls report a full "
              f"{FULL_DEVICE} as they should")
        failed += full_failed
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
