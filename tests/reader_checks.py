"""What the two screen-reader tests share: recording checks, and the dates as the demo
writes them in the C locale."""
import calendar
import datetime

FAILURES = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what, flush=True)
    if not ok:
        FAILURES.append(what)
    return ok


def written(day):
    """A date as the demo names a day in the C locale: "Tuesday, 15 December 2026"."""
    return f"{calendar.day_name[day.weekday()]}, {day.day} {calendar.month_name[day.month]} {day.year}"


def next_month(day):
    """The same day of the next month, cut to that month's length."""
    year, month = (day.year + 1, 1) if day.month == 12 else (day.year, day.month + 1)
    return datetime.date(year, month, min(day.day, calendar.monthrange(year, month)[1]))
