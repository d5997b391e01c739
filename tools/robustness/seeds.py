#!/usr/bin/env python3
"""Makes the fuzz programs' seed corpora: the shipped files under content/data, the stored texts
the tests use (string literals in tests/), the inputs kept under tests/data/fuzz/<reader>/, and a
few made here (a PNG, a preference store file, host messages, rich texts).

    seeds.py <source root> <corpus root> [<sounds folder>]
"""
import os
import re
import shutil
import sqlite3
import struct
import sys
import zlib

root, out = sys.argv[1], sys.argv[2]
sounds = sys.argv[3] if len(sys.argv) > 3 else None
readers = ["stored_value", "json_refs", "quest_list", "road_graph", "host_message", "audio_file",
           "sprite", "text_layout", "prefs_file", "nav_bake", "localization", "old_save", "font_file",
           "stored_lists", "touch_layout", "host_answers", "stored_progress"]


def put(reader, name, data):
    d = os.path.join(out, reader)
    os.makedirs(d, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


for r in readers:
    os.makedirs(os.path.join(out, r), exist_ok=True)
    kept = os.path.join(root, "tests", "data", "fuzz", r)
    if os.path.isdir(kept):
        for n in sorted(os.listdir(kept)):
            shutil.copy(os.path.join(kept, n), os.path.join(out, r, "kept-" + n))

# The stored texts the tests use: raw string literals and escaped literals that look like JSON.
texts = set()
raw = re.compile(r'R"\((.*?)\)"', re.S)
plain = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
for d, _, files in os.walk(os.path.join(root, "tests")):
    for n in files:
        if not n.endswith((".cpp", ".h")):
            continue
        src = open(os.path.join(d, n), encoding="utf-8", errors="replace").read()
        for m in raw.finditer(src):
            texts.add(m.group(1))
        for m in plain.finditer(src):
            s = m.group(1)
            if "\\\"" in s and ("$" in s or s.startswith(("{", "["))):
                try:
                    texts.add(bytes(s, "utf-8").decode("unicode_escape"))
                except Exception:
                    pass
json_like = sorted(t for t in texts if t.strip().startswith(("{", "[")) or "$type" in t)
for i, t in enumerate(json_like):
    put("stored_value", "test-%03d" % i, t)
    put("json_refs", "test-%03d" % i, t)
    if t.strip().startswith("["):
        put("quest_list", "test-%03d" % i, t)
    if "RoadPoint" in t or "RoadLinks" in t:
        put("road_graph", "test-%03d" % i, t)
for v in ['{"$content":5,"$type":"System.Int32"}', '{"$content":0.7,"$type":"System.Single"}',
          '{"$content":"True","$type":"System.String"}', '{"$content":true,"$type":"System.Boolean"}',
          '0\n{"$content":1,"$type":"System.Int32"}', '2\n{"$content":1,"$type":"System.Int32"}\n3',
          '{"$content":{"FirstSteps":true},"$type":"System.Collections.Generic.Dictionary<System.String,System.Boolean>"}',
          '{"isDone":false,"achiveCounter":3,"achiveTarget":10,"$type":"Achievement+SaveLoadAchievmentStruct"}']:
    put("stored_value", "made-%08x" % zlib.crc32(v.encode()), v)
put("json_refs", "graph",
    '{"Nodes":[{"$id":"1","Name":"a","Next":{"$ref":"2"},"Tint":"Blue"},'
    '{"$id":"2","Name":"b","Tag":"t","Counts":{"x":1},"Flags":[{"Key":3,"Value":true}],"$type":"Fuzz.Special",'
    '"Links":[{"$ref":"1"},{"$ref":"2"}]}],"Root":{"$ref":"1"},"Numbers":[1.5,"NaN"]}')

# Shipped files.
data = os.path.join(root, "content", "data")
ql = os.path.join(data, "Quests", "QwestList.json")
if os.path.exists(ql):
    q = open(ql, "rb").read()
    for r in ("quest_list", "json_refs", "stored_value"):
        put(r, "shipped-QwestList", q)
lang = os.path.join(data, "My", "lang.txt")
if os.path.exists(lang):
    put("localization", "shipped-lang", open(lang, "rb").read())
for n in ("SerializedMapForVehicle.json", "SerializedMapForPedestrian.json"):
    p = os.path.join(data, "Traffic", n)
    if os.path.exists(p):
        put("road_graph", "shipped-" + n, open(p, "rb").read())
put("road_graph", "small",
    '{"$content":[{"$id":"1","Point":{"x":1.0,"y":0.0,"z":2.0},"RoadLinks":[{"Link":{"$id":"2","Point":{"x":3.0,"y":0.0,'
    '"z":4.0},"RoadLinks":[{"Link":{"$ref":"1"},"SpacerLineWidth":0.5}],"LineCount":2,"SpeedLimit":3.402823E+38},'
    '"SpacerLineWidth":0.5}],"LineCount":2,"SpeedLimit":50.0},{"$ref":"2"}],"$type":"Game.Traffic.RoadPoint[]"}')

# Host messages: the method, a 0 byte, the argument.
for i, m in enumerate([b"RewardSuccess", b"buySuccess", b"budan\x000042", b"budan\x00" + b"9" * 64, b"budan",
                       b"RewardSuccess\x00", b"grantEverything"]):
    put("host_message", "made-%d" % i, m)

# Sounds: the generated clips (WAV) when the build made them.
if sounds and os.path.isdir(sounds):
    for n in sorted(os.listdir(sounds))[:12]:
        if n.endswith((".wav", ".ogg")):
            put("audio_file", "shipped-" + n, open(os.path.join(sounds, n), "rb").read())
pcm = struct.pack("<8h", 0, 1000, 2000, 3000, -1000, -2000, 0, 5)
put("audio_file", "made-mono16",
    b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16)
    + b"data" + struct.pack("<I", len(pcm)) + pcm)


def png(w, h, colour_type=6):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    bpp = 4 if colour_type == 6 else 3
    rows = b"".join(b"\x00" + bytes((x * 40 + y * 7) & 255 for x in range(w * bpp)) for y in range(h))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


put("sprite", "made-4x3", png(4, 3))
put("sprite", "made-2x2-rgb", png(2, 2, 2))

for i, t in enumerate(["Hello, city", "<b>Bold</b> and <i>oblique</i> <color=#ff8800>orange</color> <size=30>big</size>",
                       "\u4efb\u52a1\u5b8c\u6210 mission", "line one\nline two\n\nline four", "<color=red>unclosed <b>tags",
                       "averyveryverylongwordthatcannotfitonalineatall " * 3]):
    put("text_layout", "made-%d" % i, bytes([i * 37 & 255, 14 + i * 3]) + t.encode("utf-8"))

# A preference store file as the game writes it.
db = os.path.join(out, "prefs_file", "made-store")
if os.path.exists(db):
    os.remove(db)
con = sqlite3.connect(db)
con.execute("PRAGMA journal_mode=DELETE")
con.execute("CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
con.executemany("INSERT INTO prefs VALUES(?,?,?)", [("v1_3_MoneyPlayerInfo", 3, '{"$content":5,"$type":"System.Int32"}'),
                                                    ("budan42", 1, 1), ("volume", 2, 0.5)])
con.commit()
con.close()
put("prefs_file", "made-empty", b"")

# The nav bake program patches a small saved mesh: the whole of it, cut in half, a changed byte.
put("nav_bake", "made-whole", b"\xff\xff\xff\xff")
put("nav_bake", "made-half", (1000).to_bytes(4, "little"))
put("nav_bake", "made-patch", b"\xff\xff\xff\xff" + (40).to_bytes(4, "little") + b"\x07")

# Old saves: money, experience and upgrade points, then the weapons' ownership flags.
I = '{"$content":%s,"$type":"System.Int32"}'
B = '{"$content":%s,"$type":"System.Boolean"}'
for i, lines in enumerate([[I % 1000, I % 333, I % 4, B % "true", B % "false", B % "true"],
                           [I % 0, I % 0, I % 0],
                           ["=v2", I % 50, I % 7],
                           ["=v1", I % 2147483647, I % -5, I % 3, B % "true"],
                           ["garbage", '{"$content":1e40,"$type":"System.Single"}', I % 9, "true", B % "1"]]):
    put("old_save", "made-%d" % i, "\n".join(lines))

# Fonts: the system's smaller faces whole (the large ones pass the inputs' size limit), and a
# few of their first kilobytes.
fonts = "/usr/share/fonts/truetype/dejavu"
if os.path.isdir(fonts):
    for n in ("DejaVuSansMono-Oblique.ttf", "DejaVuSansMono-BoldOblique.ttf"):
        p = os.path.join(fonts, n)
        if os.path.exists(p):
            b = open(p, "rb").read()
            put("font_file", "system-" + n, b)
            put("font_file", "head-" + n, b[:4096])
put("font_file", "made-empty", b"")

# Stored lists: the first byte picks the owner, then the count's text and the elements' texts.
E = '{"$content":%s,"$type":"%s"}'
for i, (kind, lines) in enumerate([
        (0, ["2", E % ('"Taxi"', "Game.Vehicle.VehicleList"), E % ('"Police"', "Game.Vehicle.VehicleList")]),
        (1, ["3", E % ('"Drowing"', "SuicideAchievment+DethType"), E % ('"Falling"', "SuicideAchievment+DethType"),
             E % ('7', "SuicideAchievment+DethType")]),
        (2 + 4 * 3, ["3", B % "true", B % "false", B % "true"]),
        (2 + 4 * 5, ["2", B % "true", B % "false"]),
        (3, ["2", I % 3, I % 99])]):
    put("stored_lists", "made-%d" % i, bytes([kind]) + "\n".join(lines).encode())
put("stored_lists", "made-standings", b"\x03" + "\n".join(["2", I % 3, I % 5]).encode() + b"\x00"
    + "\n".join(["2", '{"$content":-40.5,"$type":"System.Single"}', '{"$content":"NaN","$type":"System.Single"}']).encode())

# Touch-control layouts: the shipped ones, and a few broken ones.
layouts = os.path.join(data, "Config", "MobileLayouts")
if os.path.isdir(layouts):
    for n in sorted(os.listdir(layouts)):
        put("touch_layout", "shipped-" + n, open(os.path.join(layouts, n), "rb").read())
for i, t in enumerate([
        '{"0":{"Type":0,"Name":"Jump","PositionX":0.8,"PositionY":0.2,"Size":0.1,"Priority":0,"Toggle":false,'
        '"TextureDefault":"","TexturePressed":""}}',
        '{"0":{"Type":9}}', '{"0":{"Type":3,"PositionX":0}}', '[]', '{}', '{"a":1,"b":[1,2]}']):
    put("touch_layout", "made-%d" % i, t)

# Host answers: the answer kinds, four bytes of age, the channel.
for i, (kinds, age, channel) in enumerate([(0, 8, "Velmor"), (0, 18, "overseas"), (1, 12, "Kemra"),
                                           (2, -3, "none"), (0, 2147483647, ""), (3, 16, "\u4e2d\u6587")]):
    put("host_answers", "made-%d" % i, bytes([kinds]) + struct.pack("<i", age) + channel.encode("utf-8"))

# Stored progress: the first byte picks the reader (mod 7) and its parameter (div 7), then the
# stored texts: the daily bonus's index and stamp, a power-up's cooldown stamp and time left, the
# sales' stamp and list, the match's start count, a loadout, a level's unlock and stars, the
# owned items' key and value arrays (split at a 0 byte).
L = '{"$content":%s,"$type":"System.Int64"}'
for i, (pick, lines) in enumerate([
        (0 + 7 * 5, [I % 2, L % 639170000000000000]),
        (0 + 7 * 3, [I % 7, L % 0]),
        (1 + 7 * 2, [L % 639170000000000000, I % 30]),
        (1 + 7 * 4, [L % 9223372036854775807, I % -5]),
        (2, [L % 639170000000000000, '{"$content":[{"Key":3,"Value":20},{"Key":9,"Value":10}],'
             '"$type":"System.Collections.Generic.Dictionary<System.Int32,System.Int32>"}']),
        (3, [I % 120]),
        (3, [I % 2147483647]),
        (4, ['{"Weapons":{"WeaponSlot0":12,"WeaponSlot3":40},"Skin":{"HeadID":5},'
             '"ActiveSuperpowers":[1,0,0],"PasiveSuperpowers":[0,0,0,0,0],"$type":"Game.Shop.Loadout"}']),
        (5 + 7 * 2, [B % "true", I % 3, "4"])]):
    put("stored_progress", "made-%d" % i, bytes([pick]) + "\n".join(lines).encode())
put("stored_progress", "made-owned", b"\x06" + "\n".join(["2", I % 101, I % 7]).encode() + b"\x00"
    + "\n".join(["2", I % 1, I % 3]).encode())
