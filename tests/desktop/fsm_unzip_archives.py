"""The archives the fsm games unzip, written with Python's zipfile.
    fsm_unzip_archives.py make DIR    DIR/*.zip (DIR/notzip.zip is none), and DIR/all.json: the
                                      size and CRC-32 of every file of all.zip
    fsm_unzip_archives.py many DIR    DIR/many.zip, 160 MB to write, that a game ends in the middle of"""
import json
import os
import random
import stat
import sys
import zipfile


def info(name, mode=None, method=zipfile.ZIP_STORED):
    i = zipfile.ZipInfo(name, date_time=(2024, 5, 12, 10, 0, 0))
    i.compress_type = method
    if mode is not None:
        i.external_attr = mode << 16
    return i


def write(path, items):
    """items: (name, bytes, method) or (ZipInfo, bytes)."""
    with zipfile.ZipFile(path, "w") as z:
        for item in items:
            if isinstance(item[0], zipfile.ZipInfo):
                z.writestr(item[0], item[1])
            else:
                z.writestr(info(item[0], method=item[2] if len(item) > 2 else zipfile.ZIP_STORED), item[1])


def flip_stored_byte(path, marker):
    data = bytearray(open(path, "rb").read())
    at = data.find(marker)
    data[at] ^= 1
    open(path, "wb").write(bytes(data))


def patch_bytes(path, old, new):
    """Replaces every old (local header and central directory) by new of the same length."""
    data = open(path, "rb").read()
    assert len(old) == len(new) and data.count(old) == 2
    open(path, "wb").write(data.replace(old, new))


def cut_central_directory(path):
    """Cuts the archive inside its central directory, keeping the end record."""
    data = open(path, "rb").read()
    end = data.rfind(b"PK\x05\x06")
    start = int.from_bytes(data[end + 16:end + 20], "little")
    second = data.find(b"PK\x01\x02", start + 4)
    open(path, "wb").write(data[:second + 10] + data[end:])


def make(out):
    os.makedirs(out, exist_ok=True)
    rng = random.Random(1)
    deflated = zipfile.ZIP_DEFLATED
    write(os.path.join(out, "all.zip"), [
        ("top.txt", b"top level"),
        (info("d/", mode=stat.S_IFDIR | 0o755), b""),
        (info("d/empty/", mode=stat.S_IFDIR | 0o755), b""),
        ("d/f/big.bin", bytes(rng.getrandbits(8) for _ in range(300000)), deflated),
        ("d/f/text.txt", b"x" * 5000, deflated),
        ("zero.txt", b""),
        ("implied/only/file.txt", b"deep"),
    ])
    write(os.path.join(out, "replace.zip"), [("top.txt", b"replaced"), ("d/f/text.txt", b"shorter", deflated)])
    write(os.path.join(out, "fileondir.zip"), [("new.txt", b"new"), ("d", b"a file where a directory is")])
    write(os.path.join(out, "dirofile.zip"), [("new.txt", b"new"), ("top.txt/", b"")])
    write(os.path.join(out, "badcrc.zip"), [("top.txt", b"never"), ("crc.txt", b"CRCMARK stored bytes")])
    flip_stored_byte(os.path.join(out, "badcrc.zip"), b"CRCMARK")
    write(os.path.join(out, "cutdir.zip"), [("top.txt", b"never"), ("cut.txt", b"cut")])
    cut_central_directory(os.path.join(out, "cutdir.zip"))
    open(os.path.join(out, "notzip.zip"), "wb").write(b"this is no zip archive\n")
    write(os.path.join(out, "big.zip"), [("top.txt", b"never"), ("zeros.bin", b"\0" * (2 << 20), deflated)])
    write(os.path.join(out, "climb.zip"), [("top.txt", b"never"), ("../evil.txt", b"evil")])
    write(os.path.join(out, "absolute.zip"), [("top.txt", b"never"), ("/evil.txt", b"evil")])
    write(os.path.join(out, "backslash.zip"), [("top.txt", b"never"), ("a\\evil.txt", b"evil")])
    # zipfile ends a name at a NUL: the archive is written with a stand-in byte, then patched.
    write(os.path.join(out, "nul.zip"), [("top.txt", b"never"), ("a\x01b.txt", b"nul")])
    patch_bytes(os.path.join(out, "nul.zip"), b"a\x01b.txt", b"a\x00b.txt")
    write(os.path.join(out, "link.zip"), [("top.txt", b"never"), (info("ln", mode=stat.S_IFLNK | 0o777), b"/etc")])
    write(os.path.join(out, "root.zip"), [("unzipped-root.txt", b"in the root")])
    with zipfile.ZipFile(os.path.join(out, "all.zip")) as z:
        sums = {i.filename: [i.file_size, i.CRC] for i in z.infolist() if not i.is_dir()}
    with open(os.path.join(out, "all.json"), "w") as f:
        json.dump(sums, f)


def many(out):
    """Little to store, much to write: the game has the time to see the first file being written."""
    os.makedirs(out, exist_ok=True)
    zeros = b"\0" * (80 << 20)
    write(os.path.join(out, "many.zip"), [("keep.txt", b"replaced"), ("zeros0.bin", zeros, zipfile.ZIP_DEFLATED),
                                          ("zeros1.bin", zeros, zipfile.ZIP_DEFLATED)])


if __name__ == "__main__":
    {"make": make, "many": many}[sys.argv[1]](sys.argv[2])
