#!/usr/bin/python3
"""What Orca says while the demo's calendar is used, read from Orca's debug log.

Orca runs with its own defaults; every "SPEECH OUTPUT: '...'" line of its log is one
thing it says. Landing on today must be spoken with its date, then "Today". A click
on a day, Right, Down and Page Down must each be spoken with the new day's whole date;
Page Down, Shift+Page Down (a year) and the next-month arrow button's action must say
the new month once (the calendar's announcement), before the date. A day with a hint
is spoken with the hint, Orca's "where am I" must give the cell's row and column, and
Space with "Month select" ticked must speak the month. pyatspi finds where the days are; xdotool clicks and presses the keys.
With Orca's "Speak full row in GUI tables" ticked (full-row, as Orca comes), a move to
another row reads the whole week; the new day must be among it. Unticked, every move
is one line.
Usage: demo_orca_test.py ORCA_LOG [full-row] (DISPLAY, the accessibility bus and Orca
set up by the caller). Prints what Orca said at each step.
"""
import calendar
import datetime
import re
import subprocess
import sys
import time

import pyatspi
from reader_checks import FAILURES, caption, check, demo_app, find, next_month, next_year, written

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*)' ?\{'")  # then Orca's voice settings


class Log:
    """Orca's spoken lines, read as the log grows."""

    def __init__(self, path):
        self.path = path
        self.lines = []
        self.raw = []
        self.raw_start = 0  # where the last action's lines begin

    def read(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            self.raw = log.readlines()
        self.lines = [m.group(1) for m in map(SPOKEN.search, self.raw) if m]
        return self.lines

    def took_silently(self, name):
        """Whether Orca, since the last action, took the object called name for its focus
        without a word: it does so on a mouse press on an object that has the focus by
        the time it looks, and then passes over the focus event that follows."""
        silent = re.compile(r"Changing locusOfFocus from .* to \[table cell \| " + re.escape(name) +
                            r"\]\. Notify: False")
        return any(silent.search(line) for line in self.raw[self.raw_start:])

    def after(self, action, expected, timeout=15, quiet=1.5, since=None):
        """The lines spoken after action: once one holds expected, until Orca is quiet.
        With since, the lines from that one on count, spoken before action too."""
        start = len(self.read()) if since is None else since
        self.raw_start = len(self.raw)
        action()
        end = time.monotonic() + timeout
        heard = False
        while time.monotonic() < end and not heard:
            time.sleep(0.2)
            heard = (any(expected in line for line in self.read()[start:]) or
                     self.took_silently(expected))
        count = -1
        while heard and count != len(self.read()):
            count = len(self.lines)
            time.sleep(quiet)
        return self.lines[start:]


def centre(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return str(box.x + box.width // 2), str(box.y + box.height // 2)


def click(obj):
    return lambda: subprocess.run(["xdotool", "mousemove", *centre(obj), "click", "1"], check=True)


def key(name):
    return lambda: subprocess.run(["xdotool", "key", name], check=True)


def cell_named(grid, name):
    return next(grid.getAccessibleAt(r, c) for r in range(grid.nRows) for c in range(grid.nColumns)
                if grid.getAccessibleAt(r, c).name == name)


def show(what, lines):
    print(f"{what}: Orca said " + " | ".join(repr(line) for line in lines), flush=True)


def said_once_before(lines, month, date, what):
    """The new month is said in one line, before the first line with the date."""
    months = [i for i, line in enumerate(lines) if month in line]
    dates = [i for i, line in enumerate(lines) if date in line]
    check(len(months) == 1 and bool(dates) and months[0] < dates[0],
          f"{what} says '{month}' once, before '{date}' (saw {lines})")


def main(path, full_row):
    log = Log(path)
    app = demo_app(20)
    if not check(app is not None, "the demo is on the accessibility bus"):
        return
    # Orca first presents the window ("Demo") and the focused edit box, often before the
    # demo is found on the bus.
    log.after(lambda: None, "Demo", since=0)
    table = find(app, lambda o: o.getRole() == pyatspi.ROLE_TABLE)
    grid = table.queryTable()
    today = datetime.date.today()
    day = today.replace(day=10 if today.day != 10 else 12)

    # Landing on today by a key from the day beside it: its date, then that it is today.
    beside = today + datetime.timedelta(days=1)
    back = "Left"
    if beside.month != today.month:
        beside, back = today - datetime.timedelta(days=1), "Right"
    log.after(click(cell_named(grid, written(beside))), written(beside))
    lines = log.after(key(back), "Today")
    show("landing on today", lines)
    said = [i for i, line in enumerate(lines) if written(today) in line]
    check(bool(said) and any("Today" in line for line in lines[said[0]:]),
          f"landing on today speaks '{written(today)}', then 'Today' (saw {lines})")

    lines = log.after(click(cell_named(grid, written(day))), written(day))
    show("click", lines)
    check(any(written(day) in line for line in lines) or log.took_silently(written(day)),
          f"a click on a day speaks '{written(day)}', or Orca takes the day it pressed silently")

    for name, step in (("Right", lambda d: d + datetime.timedelta(days=1)),
                       ("Down", lambda d: d + datetime.timedelta(days=7)),
                       ("Next", next_month)):
        day = step(day)
        lines = log.after(key(name), written(day))
        show(name, lines)
        check(any(written(day) in line for line in lines), f"{name} speaks '{written(day)}'")
        if name == "Next":
            said_once_before(lines, caption(day), written(day), name)
        # That one day, nothing else, without the full row read. (With it, Right reads the
        # row too when Orca did not count the click's row as read.)
        if not full_row:
            # (The new month's announcement aside.)
            dated = [line for line in lines
                     if re.search(r"\b\d{4}\b", line) and caption(day) not in line]
            check(len(dated) == 1, f"{name} speaks one line with a date (saw {len(dated)})")

    # A year on with Shift+Page Down (the demo has the year keys), and a month on through
    # the arrow button's action (as a switch device presses it): each says the new month
    # once, before the day.
    day = next_year(day)
    lines = log.after(key("shift+Next"), written(day))
    show("Shift+Page Down", lines)
    check(any(written(day) in line for line in lines), f"Shift+Page Down speaks '{written(day)}'")
    said_once_before(lines, caption(day), written(day), "Shift+Page Down")
    button = find(table, lambda o: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == "Next month")
    if check(button is not None, "the next-month arrow is a push button"):
        day = next_month(day)
        lines = log.after(lambda: button.queryAction().doAction(0), written(day))
        show("the next-month button's action", lines)
        check(any(written(day) in line for line in lines),
              f"the next-month button's action speaks '{written(day)}'")
        said_once_before(lines, caption(day), written(day), "the next-month button's action")

    # Orca's "where am I" (keypad Enter) on a cell: its row and column.
    lines = log.after(key("KP_Enter"), "row")
    show("where am I", lines)
    check(any(re.search(r"column \d+ of 7", line) for line in lines) and
          any(re.search(r"row \d+ of 6", line) for line in lines),
          "where am I gives the column and the row")

    # A day with a hint: the 1st, "First day\rof the month" in the demo's tooltip, reached
    # by Left from the 2nd. (A click on the 1st itself may be taken silently, and then the
    # hint goes unsaid with the rest.)
    first = day.replace(day=1)
    second = day.replace(day=2)
    log.after(click(cell_named(grid, written(second))), written(second))
    lines = log.after(key("Left"), "First day of the month")
    show("Left onto the 1st", lines)
    check(any(written(first) in line for line in lines), f"Left onto the 1st speaks '{written(first)}'")
    check(any("First day of the month" in line for line in lines), "the 1st's hint is spoken")

    box = find(app, lambda o: o.getRole() == pyatspi.ROLE_CHECK_BOX)
    log.after(click(box), "Month select")
    back = day.replace(day=10)  # the focus back to the calendar, on a day not selected
    log.after(click(cell_named(grid, written(back))), written(back))
    month = f"{calendar.month_name[back.month]} {back.year}"
    lines = log.after(key("space"), month)
    show("Space", lines)
    check(any(month in line for line in lines), f"Space (the month view) speaks '{month}'")


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:] == ["full-row"])
    print(f"{'FAILED' if FAILURES else 'passed'}: {len(FAILURES)} failure(s)")
    sys.exit(1 if FAILURES else 0)
