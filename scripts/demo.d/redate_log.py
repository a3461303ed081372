#!/usr/bin/env python3
"""Moves a key server log forward in time so that the viewer, which opens on
the past week, has something to draw.

Every date is moved by a whole number of weeks (weekdays stay weekdays) so
that the log's last days land in the week before today, and the log is
cut at 14:00 on the latest working day before today, as if the key server were
being watched at that moment. Lines whose date does not parse are kept as they
are.

Usage: redate_log.py INPUT OUTPUT
"""

import datetime as dt
import sys


def parse(line):
    fields = line.split(",", 2)
    if len(fields) < 3:
        return None
    try:
        return dt.datetime.strptime(fields[0] + " " + fields[1].strip(), "%m/%d/%Y %H:%M:%S")
    except ValueError:
        return None


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src, "rb") as f:
        lines = f.read().decode("utf-8", "replace").splitlines(keepends=True)

    stamps = [parse(line) for line in lines]
    last_day = max(s.date() for s in stamps if s is not None)

    today = dt.date.today()
    cut_day = today - dt.timedelta(days=1)
    while cut_day.weekday() >= 5:
        cut_day -= dt.timedelta(days=1)
    # Whole weeks, the fewest that move the log's last day to the cut day or
    # beyond; the cut then drops what lies after it.
    weeks = -(-(cut_day - last_day).days // 7)
    shift = dt.timedelta(weeks=weeks)
    cut = dt.datetime.combine(cut_day, dt.time(14, 0))

    out = []
    for line, stamp in zip(lines, stamps):
        if stamp is None:
            out.append(line)
            continue
        moved = stamp + shift
        if moved > cut:
            break
        fields = line.split(",", 2)
        out.append(moved.strftime("%m/%d/%Y") + "," + fields[1] + "," + fields[2])
    with open(dst, "wb") as f:
        f.write("".join(out).encode("utf-8"))
    print("log moved by %d weeks, cut at %s" % (weeks, cut), file=sys.stderr)


if __name__ == "__main__":
    main()
