#!/usr/bin/env python3
"""Checks the layer order that the build declares (see bocce_layers in
cmake/BocceTargets.cmake) against the tree.

Reads the manifest a configure writes ("bocce-layers.txt") and fails on:
- a library with no layer of the order;
- a library linking a library of a later layer;
- a file including a header of a later layer, however it names it: from
  the include root, relative to itself ("../x/y.h") or in angle brackets;
- a cycle among the libraries, through links or includes;
- a file under engine/, src/ or servers/ that belongs to no library.
Programs (tests, the app, benchmarks, tools) sit above every layer.
"""
import os
import re
import sys
from collections import defaultdict

OWNED_ROOTS = ("engine", "src", "servers")
SOURCE_EXT = (".cpp", ".cc", ".c")
HEADER_EXT = (".h", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def main(manifest, root):
    root = os.path.realpath(root)
    errors = []
    order = []
    layer_of = {}  # library -> layer name
    programs = set()
    folder = {}
    sources = defaultdict(list)
    headers = defaultdict(list)
    links = defaultdict(list)
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split(" ", 3)
            kind = parts[0]
            if kind == "layer":
                order.append(parts[1])
            elif kind == "library":
                folder[parts[1]] = parts[3]
                # A helper library of the programs' folders (a benchmark's
                # generated code) made without bocce_library sits with them.
                outside = os.path.relpath(parts[3], root).split(os.sep)[0] not in OWNED_ROOTS
                if parts[2] == "-" and outside:
                    programs.add(parts[1])
                else:
                    layer_of[parts[1]] = parts[2]
            elif kind == "program":
                programs.add(parts[1])
                folder[parts[1]] = parts[2]
            elif kind in ("source", "header", "link"):
                target, value = parts[1], line.rstrip("\n").split(" ", 2)[2]
                {"source": sources, "header": headers, "link": links}[kind][target].append(value)
    if not order:
        print("layers: the manifest " + manifest + " declares no layer order (bocce_layers)", file=sys.stderr)
        return 1
    rank = {name: i for i, name in enumerate(order)}
    top = len(order)
    for lib, layer in sorted(layer_of.items()):
        if layer not in rank:
            errors.append(f"library {lib} is outside the layer order (make it with bocce_library and a LAYER)")

    def rank_of(target):
        if target in programs:
            return top
        return rank.get(layer_of.get(target), top)

    def absolute(target, path):
        if not os.path.isabs(path):
            path = os.path.join(folder[target], path)
        return os.path.realpath(path)

    # Who owns which file: a listed source, a header of the same stem beside
    # it, an explicitly claimed header; else the highest library of the
    # header's folder (or the nearest folder above that has one).
    owner = {}
    claimed = {}
    for target in list(layer_of) + sorted(programs):
        for s in sources[target]:
            p = absolute(target, s)
            owner.setdefault(p, target)
            stem, ext = os.path.splitext(p)
            if ext in SOURCE_EXT:
                for h in HEADER_EXT:
                    claimed.setdefault(stem + h, target)
        for h in headers[target]:
            claimed[absolute(target, h)] = target
    by_folder = defaultdict(list)
    for lib in layer_of:
        by_folder[os.path.realpath(folder[lib])].append(lib)

    def folder_owner(path):
        d = os.path.dirname(path)
        while d.startswith(root) and d != root:
            libs = by_folder.get(d)
            if libs:
                return max(libs, key=lambda lib: (rank_of(lib), lib))
            d = os.path.dirname(d)
        return None

    def owner_of(path):
        if path in claimed:
            return claimed[path]
        if path in owner:
            return owner[path]
        return folder_owner(path)

    def rel(path):
        return os.path.relpath(path, root)

    files = []
    for top_dir in sorted(os.listdir(root)):
        base = os.path.join(root, top_dir)
        if not os.path.isdir(base) or top_dir.startswith(".") or top_dir == "build":
            continue
        for d, subdirs, names in os.walk(base):
            subdirs[:] = sorted(s for s in subdirs if s != "build" and not s.startswith("."))
            for n in sorted(names):
                if n.endswith(SOURCE_EXT + HEADER_EXT):
                    files.append(os.path.realpath(os.path.join(d, n)))

    def layer_name(target):
        if target is None or target in programs:
            return "the programs"
        return f"{layer_of[target]} ({target})"

    edges = defaultdict(dict)  # library -> {library: why}
    for lib in layer_of:
        for dep in links[lib]:
            if dep not in layer_of:
                continue
            if dep != lib:
                edges[lib].setdefault(dep, f"links {dep}")
            if rank_of(dep) > rank_of(lib):
                errors.append(
                    f"library {lib} ({layer_of[lib]}) links {dep}, which sits later in the layer order ({layer_of[dep]})")

    for path in files:
        me = owner_of(path)
        in_owned_root = rel(path).split(os.sep)[0] in OWNED_ROOTS
        if me is None and in_owned_root:
            errors.append(f"{rel(path)} belongs to no library (list it in a bocce_library of its folder)")
            continue
        my_rank = rank_of(me) if me else top
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError as e:
            errors.append(f"{rel(path)}: {e}")
            continue
        for number, text in enumerate(lines, 1):
            m = INCLUDE.match(text)
            if not m:
                continue
            quote, name = m.groups()
            candidates = [os.path.join(root, name)]
            if quote == '"':
                candidates.insert(0, os.path.join(os.path.dirname(path), name))
            target_file = None
            for c in candidates:
                c = os.path.realpath(c)
                if c.startswith(root + os.sep) and os.path.isfile(c):
                    target_file = c
                    break
            if target_file is None:
                continue
            there = owner_of(target_file)
            if there is None:
                if rel(target_file).split(os.sep)[0] in OWNED_ROOTS:
                    continue  # reported as a file in no library
                there_rank = top
            else:
                there_rank = rank_of(there)
            if there_rank > my_rank:
                shown = quote + name + ('"' if quote == '"' else ">")
                errors.append(f"{rel(path)}:{number} includes {shown} ({rel(target_file)}), which sits later in the "
                              f"layer order: {layer_name(there)} above {layer_name(me)}")
            if me in layer_of and there in layer_of and there != me:
                edges[me].setdefault(there, f"{rel(path)}:{number} includes {rel(target_file)}")

    # Cycles among the libraries (Tarjan's strongly connected components).
    index = {}
    low = {}
    stack = []
    on_stack = set()
    components = []
    counter = [0]

    def visit(v):
        work = [(v, iter(sorted(edges[v])))]
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        while work:
            node, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter[0]
                    counter[0] += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges[w]))))
                    advanced = True
                    break
                if w in on_stack:
                    low[node] = min(low[node], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    comp.append(w)
                    if w == node:
                        break
                if len(comp) > 1:
                    components.append(sorted(comp))

    for v in sorted(layer_of):
        if v not in index:
            visit(v)
    for comp in components:
        members = set(comp)
        # The shortest cycle through the component's first library, each
        # step with its reason.
        start = comp[0]
        came = {}
        frontier = [start]
        while frontier and start not in came:
            later = []
            for a in frontier:
                for b in sorted(edges[a]):
                    if b in members and b not in came:
                        came[b] = a
                        later.append(b)
            frontier = later
        path = [start]
        node = came[start]
        while node != start:
            path.append(node)
            node = came[node]
        path.reverse()
        path = [start] + path[:-1]
        steps = [f"{a} -> {b} ({edges[a][b]})" for a, b in zip(path, path[1:] + [start])]
        errors.append("a cycle among the libraries " + ", ".join(comp) + ": " + "; ".join(steps))

    for e in errors:
        print("layers: " + e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print("usage: check_layers.py <bocce-layers.txt> <source root>", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))
