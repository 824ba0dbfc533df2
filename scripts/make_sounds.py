#!/usr/bin/env python3
"""Writes the game's short sound clips to assets/sounds as 16-bit mono WAV files.

The clips are synthesised (noise bursts, sweeps and clicks), so the repository carries no
recorded audio; run it again after changing a recipe. Usage: scripts/make_sounds.py [DIR]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 16000


def envelope(t, length, attack=0.004):
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (t - attack) / max(1e-6, length - attack)) ** 2


def noise_burst(length, tone=0.0, seed=1):
    rnd = random.Random(seed)
    out, low = [], 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        low += (rnd.uniform(-1, 1) - low) * 0.35  # a little low-pass: a thud, not a hiss
        s = low * 0.9 + math.sin(2 * math.pi * tone * t) * 0.4 if tone else low
        out.append(s * envelope(t, length))
    return out


def sweep(length, start, end, square=False):
    out, phase = [], 0.0
    for i in range(int(length * RATE)):
        t = i / RATE
        f = start + (end - start) * t / length
        phase += 2 * math.pi * f / RATE
        s = math.sin(phase)
        out.append((1.0 if s >= 0 else -1.0) * 0.5 if square else s)
        out[-1] *= envelope(t, length, 0.002)
    return out


def clicks(times, length):
    out = [0.0] * int(length * RATE)
    for at in times:
        for j, s in enumerate(sweep(0.04, 1800, 600)):
            k = int(at * RATE) + j
            if k < len(out):
                out[k] += s * 0.8
    return out


RECIPES = {
    "Weapons/Shot": lambda: noise_burst(0.25, tone=90, seed=3),
    "Weapons/ShotHeavy": lambda: noise_burst(0.4, tone=55, seed=4),
    "Weapons/Reload": lambda: clicks([0.0, 0.35, 0.7], 1.0),
    "Weapons/HitMarker": lambda: sweep(0.12, 2400, 1800),
    "Weapons/WeaponChange": lambda: clicks([0.0, 0.12], 0.3),
    "Weapons/ReloadDone": lambda: sweep(0.25, 700, 1400, square=True),
    "Weapons/Explosion": lambda: noise_burst(0.9, tone=40, seed=7),
    "UI/Click": lambda: sweep(0.05, 1200, 900),
}


def write(path, samples):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    peak = max(1e-6, max(abs(s) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(s / peak * 0.8 * 32767)) for s in samples))


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
    for name, recipe in RECIPES.items():
        write(os.path.join(root, name + ".wav"), recipe())


if __name__ == "__main__":
    main()
