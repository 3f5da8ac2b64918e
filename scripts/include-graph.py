#!/usr/bin/env python3
"""The include graph of the project's own code, unit by unit.

A unit is a header and the source file of the same name (Controls.h and
Controls.cpp). A source file without a header of its own belongs to the unit whose
header it includes and whose name begins its own (DayvanePaint.cpp to Dayvane);
any other is a unit by itself (a program's main). Unit A uses unit B when a file
of A includes B's header with a quoted include; includes of files outside the
folders read here (system headers, Qt, generated headers) are not counted.

The graph must have no circle. Without options the script checks that and prints
the picture of the layers; it exits with 1, naming the circle, when there is one.

  scripts/include-graph.py                      the picture as text
  scripts/include-graph.py --format dot         the same for Graphviz (or mermaid)
  scripts/include-graph.py --check-doc FILE     FILE's pasted picture must be today's
  scripts/include-graph.py --update-doc FILE    pastes today's picture into FILE

The picture in a document sits between the lines BEGIN_MARK and END_MARK below.
"""

import argparse
import difflib
import os
import re
import sys

# The folders read, from the top of the layers down (the order of the picture's
# folder lines).
FOLDERS = ["demo", "designer", "widgets", "control", "platform"]
SOURCE_SUFFIXES = (".h", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
BEGIN_MARK = "<!-- include-graph: begin (scripts/include-graph.py --update-doc) -->"
END_MARK = "<!-- include-graph: end -->"


class Graph:
    def __init__(self, root):
        self.units = {}  # "folder/Name" -> sorted file names
        self.uses = {}  # unit -> {unit used: [why, ...]}
        files = {}  # "folder/file" -> text
        for folder in FOLDERS:
            directory = os.path.join(root, folder)
            if not os.path.isdir(directory):
                continue
            for name in sorted(os.listdir(directory)):
                if name.endswith(SOURCE_SUFFIXES):
                    with open(os.path.join(directory, name), encoding="utf-8") as f:
                        files[folder + "/" + name] = f.read()
        headers = {path for path in files if path.endswith(".h")}
        by_name = {}
        for path in sorted(headers):
            by_name.setdefault(os.path.basename(path), []).append(path)

        def resolve(including, name):
            here = os.path.dirname(including) + "/" + name
            if here in headers:
                return here
            found = by_name.get(os.path.basename(name), [])
            return found[0] if len(found) == 1 else None

        includes = {path: [] for path in files}
        for path, text in files.items():
            for name in INCLUDE.findall(text):
                target = resolve(path, name)
                if target and target != path:
                    includes[path].append(target)

        def unit_of(path):
            stem = os.path.splitext(path)[0]
            if path.endswith(".h") or stem + ".h" in headers:
                return stem
            # An implementation file of a unit whose name begins its own.
            owners = [
                os.path.splitext(h)[0]
                for h in includes[path]
                if os.path.dirname(h) == os.path.dirname(path)
                and os.path.basename(stem).startswith(os.path.basename(os.path.splitext(h)[0]))
            ]
            return max(owners, key=len) if owners else stem

        unit = {path: unit_of(path) for path in files}
        for path in files:
            self.units.setdefault(unit[path], []).append(os.path.basename(path))
            self.uses.setdefault(unit[path], {})
        for path, targets in includes.items():
            for target in targets:
                if unit[target] != unit[path]:
                    why = "%s includes %s" % (path, os.path.basename(target))
                    self.uses[unit[path]].setdefault(unit[target], []).append(why)

    def knots(self):
        """The groups of units that reach each other (strongly connected, two or more),
        each with one circle through it as a list [a, b, ..., a]."""
        index, low, stack, on_stack, groups = {}, {}, [], set(), []

        def connect(u):  # Tarjan's algorithm
            index[u] = low[u] = len(index)
            stack.append(u)
            on_stack.add(u)
            for v in sorted(self.uses[u]):
                if v not in index:
                    connect(v)
                    low[u] = min(low[u], low[v])
                elif v in on_stack:
                    low[u] = min(low[u], index[v])
            if low[u] == index[u]:
                group = []
                while True:
                    v = stack.pop()
                    on_stack.discard(v)
                    group.append(v)
                    if v == u:
                        break
                if len(group) > 1:
                    groups.append(sorted(group))

        for u in sorted(self.uses):
            if u not in index:
                connect(u)
        return [(group, self.circle_in(group)) for group in sorted(groups)]

    def circle_in(self, group):
        """The shortest circle from the group's first unit back to it, within the group."""
        start = group[0]
        came_from = {start: None}
        frontier = [start]
        while frontier:
            following = []
            for u in frontier:
                for v in sorted(self.uses[u]):
                    if v == start:
                        path = [u]
                        while came_from[path[-1]] is not None:
                            path.append(came_from[path[-1]])
                        return path[::-1] + [start]
                    if v in group and v not in came_from:
                        came_from[v] = u
                        following.append(v)
            frontier = following
        return [start]

    def levels(self):
        """Each unit's height: 0 for one that uses none, else one above the highest it uses."""
        level = {}

        def height(u):
            if u not in level:
                level[u] = 1 + max((height(v) for v in self.uses[u]), default=-1)
            return level[u]

        for u in self.uses:
            height(u)
        return level

    def folder_uses(self):
        uses = {}
        for u, targets in self.uses.items():
            folder = u.split("/")[0]
            uses.setdefault(folder, set())
            for v in targets:
                if v.split("/")[0] != folder:
                    uses[folder].add(v.split("/")[0])
        return uses

    @staticmethod
    def short(u):
        return u.split("/")[1]


def text_picture(graph):
    lines = ["Folders (one CMake target each) and the folders whose headers they include:"]
    folder_uses = graph.folder_uses()
    for folder in FOLDERS:
        if folder in folder_uses:
            used = [f for f in FOLDERS if f in folder_uses[folder]]
            lines.append("  %-9s -> %s" % (folder + "/", " ".join(f + "/" for f in used) or "Qt only"))
    lines.append("")
    lines.append("Units, highest first, and the units each one includes:")
    level = graph.levels()
    width = max(len(u) for u in graph.uses)
    for height in sorted(set(level.values()), reverse=True):
        for u in sorted(u for u in graph.uses if level[u] == height):
            used = " ".join(sorted(graph.short(v) for v in graph.uses[u])) or "-"
            lines.append("  %2d  %-*s  %s" % (height, width, u, used))
    return "\n".join(lines) + "\n"


def dot_picture(graph):
    lines = ["digraph includes {", "  rankdir=BT;", "  node [shape=box, fontsize=10];"]
    for folder in FOLDERS:
        units = sorted(u for u in graph.uses if u.startswith(folder + "/"))
        if not units:
            continue
        lines.append('  subgraph "cluster_%s" { label="%s/";' % (folder, folder))
        for u in units:
            lines.append('    "%s" [label="%s"];' % (u, graph.short(u)))
        lines.append("  }")
    for u in sorted(graph.uses):
        for v in sorted(graph.uses[u]):
            lines.append('  "%s" -> "%s";' % (u, v))
    lines.append("}")
    return "\n".join(lines) + "\n"


def mermaid_picture(graph):
    lines = ["flowchart BT"]
    ident = lambda u: u.replace("/", "_")
    for folder in FOLDERS:
        units = sorted(u for u in graph.uses if u.startswith(folder + "/"))
        if not units:
            continue
        lines.append("  subgraph %s" % folder)
        for u in units:
            lines.append("    %s[%s]" % (ident(u), graph.short(u)))
        lines.append("  end")
    for u in sorted(graph.uses):
        for v in sorted(graph.uses[u]):
            lines.append("  %s --> %s" % (ident(u), ident(v)))
    return "\n".join(lines) + "\n"


def doc_block(picture):
    return "%s\n```text\n%s```\n%s" % (BEGIN_MARK, picture, END_MARK)


def split_doc(text, path):
    begin = text.find(BEGIN_MARK)
    end = text.find(END_MARK, begin + 1)
    if begin < 0 or end < 0:
        sys.exit("%s: no picture between\n  %s\nand\n  %s" % (path, BEGIN_MARK, END_MARK))
    return text[:begin], text[begin : end + len(END_MARK)], text[end + len(END_MARK) :]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this script's)")
    parser.add_argument("--format", choices=["text", "dot", "mermaid"], default="text")
    parser.add_argument("--check-doc", metavar="FILE", help="fail unless FILE holds today's text picture")
    parser.add_argument("--update-doc", metavar="FILE", help="paste today's text picture into FILE")
    args = parser.parse_args()

    graph = Graph(args.root)
    if not graph.units:
        sys.exit("include-graph: no sources under %s" % args.root)
    knots = graph.knots()
    if knots:
        print("include-graph: units that include each other in a circle:", file=sys.stderr)
        for group, circle in knots:
            print("  " + " -> ".join(circle), file=sys.stderr)
            for u, v in zip(circle, circle[1:]):
                print("      %s" % "; ".join(graph.uses[u][v]), file=sys.stderr)
            if len(group) > len(circle) - 1:
                print("    (with %s in the same knot)" % ", ".join(u for u in group if u not in circle), file=sys.stderr)
        return 1

    picture = text_picture(graph)
    if args.check_doc or args.update_doc:
        path = args.check_doc or args.update_doc
        with open(path, encoding="utf-8") as f:
            text = f.read()
        before, block, after = split_doc(text, path)
        wanted = doc_block(picture)
        if block == wanted:
            return 0
        if args.update_doc:
            with open(path, "w", encoding="utf-8") as f:
                f.write(before + wanted + after)
            print("include-graph: updated the picture in %s" % path)
            return 0
        print("include-graph: the picture in %s is not today's include graph:" % path, file=sys.stderr)
        sys.stderr.writelines(
            difflib.unified_diff(block.splitlines(True), wanted.splitlines(True), path, "today")
        )
        print("Paste today's with: python3 scripts/include-graph.py --update-doc %s" % path, file=sys.stderr)
        return 1

    if args.format == "dot":
        sys.stdout.write(dot_picture(graph))
    elif args.format == "mermaid":
        sys.stdout.write(mermaid_picture(graph))
    else:
        sys.stdout.write(picture)
    return 0


if __name__ == "__main__":
    sys.exit(main())
