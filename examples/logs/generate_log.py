#!/usr/bin/env python3
"""Writes a synthetic Quorvex key server log for trying out and measuring the viewer.

Lines look like the server's own:
    03/14/2022,09:30:00,Client logon,10.20.4.17,5412,LAB-PC07,20417731
    date, time, event, client address, connection id, client detail, key serial

The log follows a group of engineers over weeks: sessions in working hours
(fewer at weekends), a connect before every logon, logoffs with or without the
key serial, periodic server restarts at night and the odd one in the day,
hourly key checks written with the 0.0.0.0 address, and a few damaged lines.

Examples:
    generate_log.py                                # examples/logs/QuorvexServer.log
    generate_log.py --size 220M --output /tmp/big.log --clients 60 --keys 6
"""

import argparse
import datetime as dt
import os
import random
import sys

DEPARTMENTS = ["GEO", "STR", "LAB", "DES", "ENG", "FLD"]
FIRST = ["anna", "mikko", "jussi", "leena", "pekka", "sari", "timo", "outi", "ville", "heidi",
         "kari", "noora", "olli", "riikka", "eero", "paula", "antti", "maija", "lauri", "tiina"]
LAST = ["virtanen", "korhonen", "nieminen", "makinen", "hamalainen", "laine", "heikkinen",
        "koskinen", "jarvinen", "lehtonen", "salonen", "tuominen", "rantanen", "karjalainen"]


def parse_size(text):
    units = {"K": 1 << 10, "M": 1 << 20, "G": 1 << 30}
    text = text.strip().upper()
    if text and text[-1] in units:
        return int(float(text[:-1]) * units[text[-1]])
    return int(text)


class Client:
    def __init__(self, rng, index, keys):
        self.address = "10.%d.%d.%d" % (rng.choice([20, 20, 21, 40]), rng.randint(1, 12), rng.randint(2, 250))
        dept = rng.choice(DEPARTMENTS)
        if rng.random() < 0.6:
            self.detail = "%s-PC%02d" % (dept, index + 1)
        else:
            self.detail = "%s.%s" % (rng.choice(FIRST), rng.choice(LAST))
        self.key = rng.choice(keys)
        self.other_key = rng.choice(keys)   # used now and then
        self.start_hour = rng.gauss(8.2, 0.7)
        self.presence = rng.uniform(0.6, 0.95)
        self.heavy = rng.random() < 0.3     # keeps the program open most of the day


class Generator:
    def __init__(self, args):
        self.rng = random.Random(args.seed)
        rng = self.rng
        self.keys = sorted({str(rng.randint(10_000_000, 49_999_999)) for _ in range(args.keys)})
        self.clients = [Client(rng, i, self.keys) for i in range(args.clients)]
        self.server = "QSERVER%02d" % rng.randint(1, 9)
        self.eol = "\n" if args.lf else "\r\n"
        self.malformed_rate = args.malformed_rate
        self.next_conn = 1000

    def conn(self):
        self.next_conn += self.rng.randint(1, 7)
        return self.next_conn

    def day_sessions(self, day):
        """(start, end, client, key) in seconds of the day."""
        rng = self.rng
        weekend = day.weekday() >= 5
        sessions = []
        for c in self.clients:
            if rng.random() > (0.06 if weekend else c.presence):
                continue
            t = int(max(5.5, rng.gauss(c.start_hour, 0.4)) * 3600) + rng.randint(0, 59)
            day_end = int(rng.gauss(16.3, 0.8) * 3600)
            if weekend:
                day_end = t + rng.randint(1800, 4 * 3600)
            while t < day_end:
                if c.heavy:
                    length = rng.randint(2 * 3600, 5 * 3600)
                else:
                    length = int(rng.expovariate(1 / 2400)) + 60
                end = min(t + length, day_end + rng.randint(0, 1800), 86399)
                key = c.other_key if rng.random() < 0.1 else c.key
                sessions.append((t, end, c, key))
                t = end + int(rng.expovariate(1 / 1800)) + 5
        return sessions

    def stamp(self, day, second):
        h, rest = divmod(second, 3600)
        m, s = divmod(rest, 60)
        return "%02d/%02d/%04d,%02d:%02d:%02d" % (day.month, day.day, day.year, h, m, s)

    def day_lines(self, day, restart_at):
        rng = self.rng
        events = []   # (second, order, text)
        sessions = self.day_sessions(day)
        if restart_at is not None:
            # Sessions the restart cuts end silently; their clients come back
            # a little later with a new session.
            cut = []
            for s in sessions:
                if s[0] < restart_at < s[1]:
                    cut.append(s)
                    again = restart_at + rng.randint(20, 400)
                    if again < s[1]:
                        cut.append((again, s[1], s[2], s[3]))
                else:
                    cut.append(s)
            sessions = cut
            events.append((restart_at, 0, "%s,Start Quorvex server,0.0.0.0,0,%s" %
                           (self.stamp(day, restart_at), self.server)))
        for start, end, c, key in sessions:
            cid = self.conn()
            connect_at = max(0, start - rng.choice([0, 0, 0, 1, 2]))
            events.append((connect_at, 1, "%s,Client connect,%s,%d,%s" %
                           (self.stamp(day, connect_at), c.address, cid, c.detail)))
            events.append((start, 2, "%s,Client logon,%s,%d,%s,%s" %
                           (self.stamp(day, start), c.address, cid, c.detail, key)))
            if restart_at is not None and start < restart_at < end:
                continue
            # The server names the key in most logoffs. A logoff without the
            # key comes from a session that ends right after its own logon (a
            # client that gives up at once); the viewer attributes it to that
            # logon through the client detail.
            r = rng.random()
            if r < 0.96:
                form = "keyed"
            else:
                end = min(start + rng.randint(1, 20), 86399)
                form = "no key"
            events.append((end, 3, (c.address, cid, c.detail, key, form)))
        for hour in range(0, 24, 1):
            second = hour * 3600 + 17
            events.append((second, 4, "%s,Key check,0.0.0.0,0,%s,%s" %
                           (self.stamp(day, second), self.server, rng.choice(self.keys))))
        events.sort(key=lambda e: (e[0], e[1]))
        return self.render_logoffs(day, events)

    def render_logoffs(self, day, events):
        """Writes the logoff lines the way the server does.

        A logoff that falls in a second where another client connected
        without logging on reads as the end of that refused connection, so
        the server's own logoff comes a second later. A logoff without the
        key names it after all when another client logged on in between.
        """
        rng = self.rng
        connects = {e[0] for e in events if e[1] == 1}
        logons = {e[0] for e in events if e[1] == 2}
        moved = []
        for e in events:
            if e[1] == 3:
                second = e[0]
                while second in connects and second not in logons and second < 86399:
                    second += 1
                e = (second, e[1], e[2])
            moved.append(e)
        moved.sort(key=lambda e: (e[0], e[1]))
        lines = []
        last_logon_detail = None
        for second, order, text in moved:
            if order == 2:
                last_logon_detail = text.split(",")[5]
            if order == 3:
                address, cid, detail, key, form = text
                if form != "keyed" and detail != last_logon_detail:
                    form = "keyed"
                tail = "%d,%s,%s" % (cid, detail, key) if form == "keyed" else "%d,%s" % (cid, detail)
                text = "%s,Client logoff/disconnect,%s,%s" % (self.stamp(day, second), address, tail)
            lines.append(text)
        if self.malformed_rate > 0:
            for i in range(len(lines)):
                if rng.random() < self.malformed_rate:
                    lines[i] = self.damage(lines[i], day)
        return lines

    def damage(self, line, day):
        rng = self.rng
        kind = rng.randrange(4)
        if kind == 0:   # cut short while being written
            return line[: rng.randint(5, 30)]
        if kind == 1:   # time stamp in another format
            return line.replace(day.strftime("%m/%d/%Y"), day.strftime("%d.%m.%Y"), 1)
        if kind == 2:
            return "?" * rng.randint(1, 20)
        return ""

    def write(self, out, start, days, size):
        written = 0
        day = start
        restart_gap = self.rng.randint(5, 12)
        n = 0
        while True:
            if days is not None and n >= days:
                break
            if size is not None and written >= size:
                break
            restart_at = None
            restart_gap -= 1
            if restart_gap <= 0:
                # Mostly maintenance at night, now and then in working hours.
                if self.rng.random() < 0.75:
                    restart_at = self.rng.randint(2 * 3600, 5 * 3600)
                else:
                    restart_at = self.rng.randint(9 * 3600, 15 * 3600)
                restart_gap = self.rng.randint(5, 12)
            text = self.eol.join(self.day_lines(day, restart_at)) + self.eol
            data = text.encode("utf-8")
            out.write(data)
            written += len(data)
            day += dt.timedelta(days=1)
            n += 1
        return written


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("--output", default=os.path.join(here, "QuorvexServer.log"))
    p.add_argument("--seed", type=int, default=2022)
    p.add_argument("--start", default="2022-02-28", help="first day, YYYY-MM-DD")
    p.add_argument("--days", type=int, default=None, help="number of days (default 28 unless --size)")
    p.add_argument("--size", type=parse_size, default=None, help="stop once this many bytes are written (e.g. 220M)")
    p.add_argument("--clients", type=int, default=36)
    p.add_argument("--keys", type=int, default=4)
    p.add_argument("--malformed-rate", type=float, default=0.002)
    p.add_argument("--lf", action="store_true", help="line feeds only instead of CR LF")
    args = p.parse_args()
    if args.days is None and args.size is None:
        args.days = 28
    if args.clients < 1 or args.keys < 1:
        p.error("--clients and --keys must be at least 1")
    start = dt.date.fromisoformat(args.start)
    # The server writes its start line first.
    gen = Generator(args)
    with open(args.output, "wb") as out:
        first = "%s,Start Quorvex server,0.0.0.0,0,%s%s" % (gen.stamp(start, 2), gen.server, gen.eol)
        out.write(first.encode())
        written = len(first) + gen.write(out, start, args.days, args.size)
    print("wrote %d bytes to %s" % (written, args.output), file=sys.stderr)


if __name__ == "__main__":
    main()
