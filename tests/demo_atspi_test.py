#!/usr/bin/python3
"""Reads the running demo the way a screen reader does, through AT-SPI (pyatspi).

The calendar must be a table of 6 weeks by 7 days with the day names as column
headers, each day a cell of its own named by its whole date, the selected one
marked. A click, Right, Down, Page Down and Space (with "Month select" ticked) must
each move the focus to the new day's (or month's) cell as a new object, and tell
the selection to the old and the new cell. Input is real: xdotool clicks and keys
on the Xvfb display. Expected dates follow from the clicked day (Python's
own calendar), written the way the demo writes them in the C locale.
Usage: demo_atspi_test.py (DISPLAY and the accessibility bus set up by the caller).
"""
import calendar
import datetime
import subprocess
import sys
import time

import pyatspi
from reader_checks import FAILURES, caption, check, demo_app, find, next_month, next_year, written
from gi.repository import GLib

def pump(seconds):
    """Lets pyatspi deliver events for a while."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.01)


def centre(obj):
    box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def cell_named(grid, name):
    return next(grid.getAccessibleAt(r, c) for r in range(grid.nRows) for c in range(grid.nColumns)
                if grid.getAccessibleAt(r, c).name == name)


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True)


class Events:
    """Focus and selection events of the demo, as (kind, name, detail)."""

    def __init__(self):
        self.seen = []
        for kind in ("focus:", "object:state-changed:selected", "object:state-changed:focused",
                     "object:property-change:accessible-name", "object:state-changed:showing"):
            pyatspi.Registry.registerEventListener(self.record, kind)

    def record(self, event):
        try:
            if event.host_application.name != "dayvanedemo":
                return
            name = event.source.name
        except Exception:  # an object gone meanwhile
            name = "?"
        self.seen.append((event.type.rstrip(":"), name, event.detail1))

    def wait_focus(self, name, timeout=10):
        """The events up to the focus on the object called name."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            pump(0.05)
            for kind, who, _ in self.seen:
                if kind == "focus" and who == name:
                    pump(0.3)  # what follows the focus (a hint told as the description)
                    got, self.seen = self.seen, []
                    return got
        got, self.seen = self.seen, []
        return got


def main():
    app = demo_app(15, wait=pump)
    if not check(app is not None, "the demo is on the accessibility bus"):
        return
    table = find(app, lambda o: o.getRole() == pyatspi.ROLE_TABLE)
    if not check(table is not None, "the calendar is a table"):
        return
    check("Table" in pyatspi.listInterfaces(table), "the calendar implements the table interface")
    grid = table.queryTable()
    check((grid.nRows, grid.nColumns) == (6, 7), f"6 weeks by 7 days (saw {grid.nRows} x {grid.nColumns})")
    states = table.getState()
    check(states.contains(pyatspi.STATE_FOCUSABLE), "the table is focusable (TabStop false)")
    # The demo's columns run Sunday to Saturday under its Dutch abbreviations.
    header = grid.getColumnHeader(0)
    check(header is not None and (header.name, header.description) == ("zo", "Sunday"),
          f"column 1's header is 'zo', described as Sunday (saw {header and (header.name, header.description)})")
    today = datetime.date.today()
    selected = [grid.getAccessibleAt(r, c) for r in range(6) for c in range(7)
                if grid.getAccessibleAt(r, c).getState().contains(pyatspi.STATE_SELECTED)]
    check([c.name for c in selected] == [written(today)], f"today is the one selected cell ({written(today)})")
    # The demo's hints: the 1st of a month is an event date with a text of its own.
    first = next(grid.getAccessibleAt(0, c) for c in range(7)
                 if grid.getAccessibleAt(0, c).name == written(today.replace(day=1)))
    check(first.description == "First day of the month",
          f"the 1st is described by its hint (saw {first.description!r})")
    index = first.getIndexInParent()
    check((grid.getRowAtIndex(index), grid.getColumnAtIndex(index)) == (0, (today.replace(day=1).isoweekday() % 7)),
          "a cell's index gives its row and column")
    today_cell = cell_named(grid, written(today))
    check("Today" in today_cell.description, f"today's cell says so (saw {today_cell.description!r})")
    # Every cell where it is drawn: rows one under another, columns side by side, and
    # the point in a cell's middle finds that cell.
    boxes = [[grid.getAccessibleAt(r, c).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
              for c in range(7)] for r in range(6)]
    component = table.queryComponent()
    placed = all(boxes[r][c].y == boxes[r][0].y and boxes[r][c].x == boxes[0][c].x and
                 (c == 0 or boxes[r][c].x > boxes[r][c - 1].x) and
                 (r == 0 or boxes[r][c].y > boxes[r - 1][c].y) and
                 component.getAccessibleAtPoint(boxes[r][c].x + boxes[r][c].width // 2,
                                                boxes[r][c].y + boxes[r][c].height // 2,
                                                pyatspi.DESKTOP_COORDS) == grid.getAccessibleAt(r, c)
                 for r in range(6) for c in range(7))
    check(placed, "every cell's row and column match where it is drawn")
    # The header's arrows: push buttons above the first week, the previous one left of
    # the next one, each with one action.
    arrows = [find(table, lambda o, n=n: o.getRole() == pyatspi.ROLE_PUSH_BUTTON and o.name == n)
              for n in ("Previous month", "Next month")]
    if check(None not in arrows, "the arrows are push buttons named Previous month and Next month"):
        left, right = (a.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for a in arrows)
        check(left.x < right.x and left.y + left.height <= boxes[0][0].y and
              right.y + right.height <= boxes[0][0].y,
              "the arrows lie above the days, the previous one on the left")
        check(all(a.queryAction().nActions == 1 for a in arrows), "each arrow has one action")
    neighbour = grid.getAccessibleAt(5, 6)
    check(not neighbour.getState().contains(pyatspi.STATE_SELECTABLE),
          f"a day of the next month ({neighbour.name}) is outside the shown month: not selectable")

    events = Events()
    # A click on the 10th (the 12th when that is today; in the second or third row, never
    # a neighbouring month's day), then the keys, each step with the date it selects.
    tenth = today.replace(day=10 if today.day != 10 else 12)
    xdotool("mousemove", *map(str, centre(cell_named(grid, written(tenth)))), "click", "1")
    steps = [(f"click on the {tenth.day}th", tenth, events.wait_focus(written(tenth)))]
    day = tenth
    for key, step in (("Right", lambda d: d + datetime.timedelta(days=1)),
                      ("Down", lambda d: d + datetime.timedelta(days=7)),
                      ("Next", next_month)):
        day = step(day)
        xdotool("key", key)
        steps.append((key, day, events.wait_focus(written(day))))

    # Each kind of month step announces the new month: a notification named by it shows.
    for what, step, act in (("Shift+Page Down", next_year, lambda: xdotool("key", "shift+Next")),
                            ("the wheel", next_month, lambda: xdotool("click", "5")),
                            ("the next-month arrow's action", next_month,
                             lambda: arrows[1].queryAction().doAction(0))):
        if what.startswith("the next") and None in arrows:
            continue
        day = step(day)
        act()
        steps.append((what, day, events.wait_focus(written(day))))

    previous = today
    for what, date, got in steps:
        name = written(date)
        focus = [who for kind, who, _ in got if kind == "focus"]
        check(focus[-1:] == [name], f"{what}: the focus goes to the cell '{name}' (saw {focus})")
        check(("object:state-changed:selected", name, 1) in got, f"{what}: the new cell is told selected")
        # Within a month the old cell is told unselected; a new month has new cells.
        if (date.year, date.month) == (previous.year, previous.month) and date != previous:
            check(("object:state-changed:selected", written(previous), 0) in got,
                  f"{what}: the old cell ({written(previous)}) is told unselected")
        else:
            shown = [i for i, (kind, who, on) in enumerate(got)
                     if kind == "object:state-changed:showing" and who == caption(date) and on]
            focus = [i for i, (kind, who, _) in enumerate(got) if kind == "focus" and who == name]
            check(len(shown) == 1 and bool(focus) and shown[0] < focus[0],
                  f"{what}: '{caption(date)}' announced once, before the focus (saw {got})")
        previous = date
    check(table.name == caption(day),
          f"after the month steps the table is named by the new month (saw {table.name!r})")

    # Space with "Month select" ticked: the month view, a table of 3 x 4 months.
    box = find(app, lambda o: o.getRole() == pyatspi.ROLE_CHECK_BOX)
    xdotool("mousemove", *map(str, centre(box)), "click", "1")
    pump(0.5)
    back = day.replace(day=10)  # the focus back to the calendar, on the 10th (not selected)
    xdotool("mousemove", *map(str, centre(cell_named(grid, written(back)))), "click", "1")
    events.wait_focus(written(back))
    xdotool("key", "space")
    month = f"{calendar.month_name[day.month]} {day.year}"
    got = events.wait_focus(month)
    check([who for kind, who, _ in got if kind == "focus"][-1:] == [month],
          f"Space: the focus goes to the month's cell '{month}' (saw {got})")
    check((grid.nRows, grid.nColumns) == (3, 4), f"the month view is 3 x 4 months (saw {grid.nRows} x {grid.nColumns})")


if __name__ == "__main__":
    main()
    print(f"{'FAILED' if FAILURES else 'passed'}: {len(FAILURES)} failure(s)")
    sys.exit(1 if FAILURES else 0)
