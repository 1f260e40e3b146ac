#!/usr/bin/env python3
"""Soak: long simulator runs of robots-only tables (--sim, the user's seat
played by the robot policy), each hand history checked against the table's
invariants, and the peak resident memory of each run, which must not grow
with the number of tables: the largest run's peak within 10 % of the 10,000
table run's.

Usage: bench/soak.py [--exe build/quillane] [--tables 1000,10000,50000,100000]
                     [--seed 7] [--work DIR]
Prints one line per run and exits non-zero when an invariant breaks or the
memory grows. Each history (about 9 kB a table) is written to DIR (a fresh
temporary folder by default) and removed once checked.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

SUITS = "KFLS"  # K: spades, the trumps
TRUMP = "K"


def point_rule(bid, made):
    if made == bid:
        return float(bid)
    if made < bid:
        return float(-bid)
    return bid + (made - bid) / 10.0


class Broken(Exception):
    pass


def check(cond, where, what):
    if not cond:
        raise Broken(f"{where}: {what}")


class Checker:
    """Follows one history line by line; raises Broken at the first line that breaks a rule."""

    def __init__(self, rounds_per_table):
        self.rounds_per_table = rounds_per_table
        self.tables = 0
        self.rounds = 0
        self.table = 1
        self.next_round = 1
        self.totals = [0.0] * 4
        self.last_round = None

    def line(self, n, text):
        where = f"line {n}"
        try:
            rec = json.loads(text)
        except ValueError as e:
            raise Broken(f"{where}: not JSON ({e})")
        if rec.get("type") == "round":
            self.round(where, rec)
        elif rec.get("type") == "table":
            self.paid(where, rec)
        else:
            raise Broken(f"{where}: unknown line type {rec.get('type')!r}")

    def round(self, where, r):
        check(r["table"] == self.table, where, f"table {r['table']}, expected {self.table}")
        check(r["round"] == self.next_round, where, f"round {r['round']}, expected {self.next_round}")
        check([p["seat"] for p in r["players"]] == [0, 1, 2, 3], where, "four seats in order")
        hands = r["hands"]
        check(len(hands) == 4 and all(len(h) == 13 for h in hands), where, "four hands of 13")
        dealt = [c for h in hands for c in h]
        check(len(set(dealt)) == 52, where, "52 distinct cards dealt")
        for c in dealt:
            suit, _, rank = c.partition("-")
            check(suit in SUITS and rank.isdigit() and 2 <= int(rank) <= 14, where, f"card code {c}")
        bids = r["bids"]
        check(all(0 <= b <= 13 for b in bids), where, f"bids {bids}")
        check(all(n == (b == 0) for n, b in zip(r["nil"], bids)), where, f"nil flags {r['nil']} for bids {bids}")

        held = [set(h) for h in hands]
        tricks = r["tricks"]
        check(len(tricks) == 13, where, "13 tricks")
        check(tricks[0]["leader"] == r["first"], where, "the first trick led by the first seat")
        made = [0] * 4
        leader = r["first"]
        for t, trick in enumerate(tricks):
            tw = f"{where} trick {t + 1}"
            check(trick["leader"] == leader, tw, "led by the last trick's winner")
            plays = trick["plays"]
            check([s for _, s in plays] == [(leader + k) % 4 for k in range(4)], tw, "the seats play in turn")
            led = plays[0][0].split("-")[0]
            for card, seat in plays:
                check(card in held[seat], tw, f"seat {seat} plays {card}, which it does not hold")
                if card.split("-")[0] != led:
                    check(not any(c.startswith(led + "-") for c in held[seat]), tw,
                          f"seat {seat} revokes with {card}")
                held[seat].remove(card)

            def strength(play):
                suit, rank = play[0].split("-")
                return (2 if suit == TRUMP else 1 if suit == led else 0, int(rank))

            winner = max(plays, key=strength)[1]
            check(trick["winner"] == winner, tw, f"winner {trick['winner']}, the rules say {winner}")
            made[winner] += 1
            leader = winner
        check(r["made"] == made, where, f"made {r['made']}, the tricks say {made}")
        for s in range(4):
            check(abs(r["points"][s] - point_rule(bids[s], made[s])) < 1e-4, where,
                  f"seat {s} scores {r['points'][s]} for bid {bids[s]} made {made[s]}")
            check(abs(r["totals"][s] - (self.totals[s] + r["points"][s])) < 0.011, where,
                  f"seat {s} total {r['totals'][s]} after {self.totals[s]} and {r['points'][s]}")
        self.totals = r["totals"]
        self.last_round = r
        self.next_round += 1
        self.rounds += 1

    def paid(self, where, t):
        r = self.last_round
        check(r is not None and t["table"] == self.table, where, "a table paid after its rounds")
        check(self.next_round - 1 == self.rounds_per_table, where,
              f"{self.next_round - 1} rounds, expected {self.rounds_per_table}")
        check(t["totals"] == r["totals"], where, "the table's totals are the last round's")
        best = max(t["totals"])
        check(t["winners"] == [s for s in range(4) if t["totals"][s] == best], where,
              f"winners {t['winners']} for totals {t['totals']}")
        check(t["prize"] == (r["boot"] * 4) // len(t["winners"]), where, f"prize {t['prize']}")
        for s in range(4):
            before = r["players"][s]["chips"]
            after = before + (t["prize"] if s in t["winners"] else 0)
            check(t["chips"][s] == after, where, f"seat {s} has {t['chips'][s]} chips, expected {after}")
        self.tables += 1
        self.table += 1
        self.next_round = 1
        self.totals = [0.0] * 4
        self.last_round = None


def run(exe, tables, seed, work):
    history = os.path.join(work, f"history-{tables}.jsonl")
    if os.path.exists(history):
        os.remove(history)
    start = time.monotonic()
    out_file, err_file = os.path.join(work, "out.txt"), os.path.join(work, "err.txt")
    with open(out_file, "wb") as out, open(err_file, "wb") as err:
        proc = subprocess.Popen([exe, "--sim", str(tables), "--seed", str(seed), "--history", history],
                                stdout=out, stderr=err)
        _, status, usage = os.wait4(proc.pid, 0)  # this child's own peak, in kB
    proc.returncode = os.waitstatus_to_exitcode(status)
    peak_kb = usage.ru_maxrss
    seconds = time.monotonic() - start
    if proc.returncode != 0:
        with open(err_file, encoding="utf-8", errors="replace") as f:
            raise Broken(f"--sim {tables} exited {proc.returncode}: {f.read().strip()}")
    checker = Checker(rounds_per_table=5)
    with open(history, encoding="utf-8") as f:
        for n, text in enumerate(f, 1):
            checker.line(n, text)
    os.remove(history)
    if checker.tables != tables:
        raise Broken(f"--sim {tables}: the history holds {checker.tables} tables")
    with open(out_file, encoding="utf-8") as f:
        summary = json.loads(f.read().strip().splitlines()[-1])
    return peak_kb, seconds, checker.rounds, summary


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", default="build/quillane")
    ap.add_argument("--tables", default="1000,10000,50000,100000")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--work")
    a = ap.parse_args()
    sizes = sorted(int(x) for x in a.tables.split(","))
    work = a.work or tempfile.mkdtemp(prefix="quillane-soak-")
    peaks = {}
    try:
        for n in sizes:
            peak, seconds, rounds, summary = run(a.exe, n, a.seed, work)
            peaks[n] = peak
            print(f"soak {n:>7} tables  {rounds:>7} rounds checked  peak RSS {peak / 1024:7.1f} MB  "
                  f"{summary['tables_per_second']:8.1f} tables/s  {seconds:6.1f} s", flush=True)
    except Broken as e:
        print(f"soak: invariant broken: {e}", file=sys.stderr)
        return 1
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    if 10000 in peaks and len(sizes) > 1:
        largest = sizes[-1]
        growth = peaks[largest] / peaks[10000] - 1
        verdict = "flat" if growth <= 0.10 else "GROWS"
        print(f"soak: peak RSS of {largest} tables is {growth * 100:+.1f} % of 10000 tables' ({verdict})")
        if growth > 0.10:
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
