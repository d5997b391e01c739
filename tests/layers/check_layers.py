#!/usr/bin/env python3
"""Checks the include direction between the folders of game/.

Each folder sits on a layer; a source includes headers of its own layer and the layers below it.
An upward include is an error unless allowed_upward_includes.txt beside this script lists it with
its reason. A listed include that no longer exists is an error too, so the list only shrinks.

  check_layers.py ROOT          check the tree at ROOT
  check_layers.py ROOT --list   print every upward include (to see what is left)
  check_layers.py ROOT --prune  drop the listed includes that are gone from the list
"""
import os
import re
import sys

# Bottom to top. Folders on one line share a layer and may include each other.
LAYERS = [
    ["bridge", "core"],
    ["factions", "camera_input"],
    ["damage"],
    ["progress"],
    ["weapons", "ragdolls", "vehicles"],
    ["player", "npc_traffic", "entities"],
    ["missions", "shop"],
    ["ui"],
]
RANK = {folder: rank for rank, folders in enumerate(LAYERS) for folder in folders}
INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([A-Za-z_]+)/([^"]+)"')


def upward_includes(root):
    """(source, header) for every include that points to a higher layer; and unknown folders."""
    game = os.path.join(root, "game")
    found, unknown = [], set()
    for folder in sorted(os.listdir(game)):
        path = os.path.join(game, folder)
        if not os.path.isdir(path):
            continue  # game/Registration.cpp calls every folder's registration by design
        if folder not in RANK:
            unknown.add(folder)
            continue
        for dirpath, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                source = os.path.join(dirpath, name)
                with open(source, encoding="utf-8", errors="replace") as f:
                    for line in f:
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if target not in RANK:
                            unknown.add(target)
                        elif RANK[target] > RANK[folder]:
                            found.append((os.path.relpath(source, root), "game/%s/%s" % (target, m.group(2))))
    return found, unknown


def read_allowed(path):
    allowed = {}
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            text = line.strip()
            if not text or text.startswith("#"):
                continue
            entry, _, reason = text.partition("#")
            parts = entry.split("->")
            if len(parts) != 2 or not reason.strip():
                raise SystemExit("%s:%d: expected 'source -> header  # reason'" % (path, number))
            allowed[(parts[0].strip(), parts[1].strip())] = reason.strip()
    return allowed


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    found, unknown = upward_includes(root)
    if "--list" in sys.argv:
        for source, header in found:
            print("%s -> %s" % (source, header))
        return 0
    list_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "allowed_upward_includes.txt")
    allowed = read_allowed(list_path)
    if "--prune" in sys.argv:
        present = set(found)
        with open(list_path, encoding="utf-8") as f:
            lines = f.readlines()
        kept = [l for l in lines if l.strip().startswith("#") or not l.strip()
                or tuple(p.strip() for p in l.partition("#")[0].split("->")) in present]
        with open(list_path, "w", encoding="utf-8") as f:
            f.writelines(kept)
        allowed = read_allowed(list_path)
    errors = ["game/%s: a folder with no layer (add it to LAYERS)" % f for f in sorted(unknown)]
    errors += ["%s includes %s, a higher layer" % pair for pair in found if pair not in allowed]
    errors += ["allowed but gone (remove it from the list): %s -> %s" % pair
               for pair in allowed if pair not in set(found)]
    for e in errors:
        print(e)
    print("%d upward includes, %d allowed, %d errors" % (len(found), len(allowed), len(errors)))
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
