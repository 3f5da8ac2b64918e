"""What the two screen-reader tests share: recording checks, finding the demo and its
parts on the accessibility bus, and the dates as the demo writes them in the C locale."""
import calendar
import datetime
import time

import pyatspi

FAILURES = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        FAILURES.append(what)
    return ok


def written(day):
    """A date as the demo names a day in the C locale: "Tuesday, 15 December 2026"."""
    return f"{calendar.day_name[day.weekday()]}, {day.day} {calendar.month_name[day.month]} {day.year}"


MONTHS = ["jan", "feb", "mrt", "apr", "mei", "jun", "jul", "aug", "sep", "okt", "nov", "dec"]


def caption(day):
    """The calendar's caption, its name, for the month of day: the demo's Dutch abbreviations."""
    return f"{MONTHS[day.month - 1]} {day.year}"


def next_year(day):
    """The same day of the next year, 29 February cut to the 28th."""
    return day.replace(year=day.year + 1, day=min(day.day, calendar.monthrange(day.year + 1, day.month)[1]))


def next_month(day):
    """The same day of the next month, cut to that month's length."""
    year, month = (day.year + 1, 1) if day.month == 12 else (day.year, day.month + 1)
    return datetime.date(year, month, min(day.day, calendar.monthrange(year, month)[1]))


def find(root, predicate, depth=0):
    """The first accessible object under `root`, depth first, that `predicate` takes."""
    if root is None or depth > 12:
        return None
    if predicate(root):
        return root
    for i in range(root.childCount):
        found = find(root.getChildAtIndex(i), predicate, depth + 1)
        if found is not None:
            return found
    return None


def demo_app(timeout, wait=time.sleep):
    """The demo's application object once it is on the bus; `wait(seconds)` between looks."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == "dayvanedemo":
                return app
        wait(0.2)
    return None
