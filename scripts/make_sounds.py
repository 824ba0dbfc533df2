#!/usr/bin/env python3
"""Writes the game's sound clips to assets/sounds as 16-bit mono WAV files at 22050 Hz.

Every clip is synthesised from a recipe below (noise shaped by filters and envelopes, tones,
sweeps and chords), so the repository carries no recorded audio; run it again after changing
a recipe. Standard library only.

Usage: scripts/make_sounds.py [DIR]   writes every clip under DIR (default assets/sounds)
       scripts/make_sounds.py --list  prints each clip's name and length in seconds
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
PEAK = 0.8  # every effect is scaled to this peak; the mix leaves headroom above it
TAU = 2 * math.pi


def frames(length):
    return int(round(length * RATE))


def silence(length):
    return [0.0] * frames(length)


def env(i, n, attack=0.005, curve=2.0):
    """A fast rise and a falling tail over n samples."""
    t = i / RATE
    if t < attack:
        return t / attack
    return max(0.0, 1.0 - (i - attack * RATE) / max(1.0, n - attack * RATE)) ** curve


def noise(length, smooth=0.3, seed=1, curve=2.0, attack=0.004):
    """Noise through a one-pole low-pass: smooth near 0 is a dull thud, near 1 a hiss."""
    rnd = random.Random(seed)
    n, low, out = frames(length), 0.0, []
    for i in range(n):
        low += (rnd.uniform(-1, 1) - low) * smooth
        out.append(low * env(i, n, attack, curve))
    return out


def tone(length, start, end=None, shape="sine", curve=2.0, attack=0.005, vibrato=0.0):
    """A tone gliding from start to end Hz; shape sine, square, saw or triangle."""
    end = start if end is None else end
    n, phase, out = frames(length), 0.0, []
    for i in range(n):
        f = start + (end - start) * i / max(1, n)
        f *= 1 + vibrato * math.sin(TAU * 5.5 * i / RATE)
        phase += TAU * f / RATE
        p = (phase / TAU) % 1.0
        s = {"sine": math.sin(phase), "square": 1.0 if p < 0.5 else -1.0,
             "saw": 2 * p - 1, "triangle": 4 * abs(p - 0.5) - 1}[shape]
        out.append(s * env(i, n, attack, curve))
    return out


def growl(length, start, end, roughness=0.5, seed=2, curve=1.0, attack=0.05):
    """A throaty voice: a saw glide with its loudness shaken at a few tens of hertz."""
    rnd = random.Random(seed)
    body = tone(length, start, end, "saw", curve, attack)
    rasp = noise(length, 0.15, seed, curve, attack)
    out = []
    for i, (b, r) in enumerate(zip(body, rasp)):
        shake = 1 - roughness * (0.5 + 0.5 * math.sin(TAU * (28 + rnd.uniform(-3, 3)) * i / RATE))
        out.append(b * shake * 0.7 + r * 0.6)
    return out


def gain(samples, g):
    return [s * g for s in samples]


def mix(length, *parts):
    """Sums (start seconds, samples) parts into one clip of the given length."""
    out = silence(length)
    for at, samples in parts:
        k0 = frames(at)
        for j, s in enumerate(samples):
            if 0 <= k0 + j < len(out):
                out[k0 + j] += s
    return out


def chord(length, notes, shape="sine", curve=1.5, attack=0.01):
    return mix(length, *[(0, gain(tone(length, f, shape=shape, curve=curve, attack=attack),
                                  1 / len(notes))) for f in notes])


def breath(length, seed):
    """Two slow breaths: filtered noise swelling and fading."""
    n = noise(length, 0.08, seed, curve=0.0, attack=0.0)
    return [s * math.sin(math.pi * ((2 * i / len(n)) % 1.0)) ** 2 for i, s in enumerate(n)]


def step(length, smooth, seed, crunch=0.0):
    """One footfall: heel and toe, and for sand a crackle of grains after them."""
    heel = noise(length * 0.5, smooth, seed, 3)
    toe = gain(noise(length * 0.4, smooth, seed + 1, 3), 0.6)
    parts = [(0, heel), (length * 0.35, toe)]
    if crunch:
        rnd = random.Random(seed)
        parts += [(rnd.uniform(0, length * 0.7), gain(noise(0.012, 0.9, seed + k, 1), crunch))
                  for k in range(14)]
    return mix(length, *parts)


def click(length=0.03, hz=2400):
    return mix(length, (0, tone(min(length, 0.012), hz, hz * 0.5, "square", 3, 0.0005)),
               (0, gain(noise(0.01, 0.9, 5, 3, 0.0005), 0.6)))


def shot(length, body_hz, smooth, seed, crack=0.6):
    return mix(length, (0, noise(length, smooth, seed, 2.5, 0.001)),
               (0, gain(tone(length * 0.6, body_hz * 2, body_hz * 0.5, curve=3), 0.5)),
               (0, gain(noise(0.02, 0.95, seed + 9, 2, 0.0005), crack)))


def blast(length, seed):
    return mix(length, (0, noise(length, 0.05, seed, 1.6, 0.003)),
               (0, gain(tone(length * 0.7, 70, 30, curve=2), 0.7)),
               (0, gain(noise(0.06, 0.8, seed + 1, 2, 0.001), 0.5)))


def bounce(length=0.25):
    return mix(length, (0, gain(tone(length, 1850, 1800, curve=4, attack=0.0005), 0.5)),
               (0, gain(tone(length, 2950, 2900, curve=5, attack=0.0005), 0.3)),
               (0, gain(noise(0.015, 0.6, 11, 2, 0.0005), 0.6)))


def bells(length, notes, gap):
    return mix(length, *[(k * gap, gain(mix(length - k * gap,
                                            (0, tone(length - k * gap, f, curve=3)),
                                            (0, gain(tone(length - k * gap, f * 2.76, curve=5),
                                                     0.3))), 0.7))
                         for k, f in enumerate(notes)])


def creak(length, seed=21):
    body = tone(length, 180, 120, "saw", curve=0.7, attack=0.05, vibrato=0.08)
    rnd = random.Random(seed)
    return [s * (0.5 + 0.5 * (rnd.random() < 0.6)) for s in body]


def crickets(length):
    chirp = lambda at: (at, gain(tone(0.04, 4200, 4300, "triangle", 1, 0.002), 0.25))
    return mix(length, *[chirp(0.15 + k * 0.09 + (k // 3) * 0.25) for k in range(9)])


def note(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12)


def loop(bars, bpm, voices):
    """A music loop of whole bars: each voice is (beat, beats long, Hz, shape, level)."""
    beat = 60.0 / bpm
    length = bars * 4 * beat
    parts = [(b * beat, gain(tone(d * beat, f, shape=s, curve=1.2, attack=0.02), lvl))
             for b, d, f, s, lvl in voices]
    return mix(length, *parts)


def menu_music():
    # A slow arpeggio over A minor, F, C and G, two beats a chord, with a soft pad below.
    chords = [[0, 3, 7], [-4, 0, 3], [3, 7, 10], [-2, 2, 5]]
    voices = []
    for half, c in enumerate(chords):
        for k in range(4):
            voices.append((half * 2 + k * 0.5, 0.9, note(c[k % 3] + (12 if k == 3 else 0)),
                           "triangle", 0.35))
        voices.append((half * 2, 2, note(c[0] - 12), "sine", 0.5))
    return loop(2, 80, voices)


def play_music():
    # A driving bass on eighths and a pulse on the off-beats, in E minor.
    roots = [-5, -5, -9, -7]
    voices = []
    for half, r in enumerate(roots):
        for k in range(4):
            voices.append((half * 2 + k * 0.5, 0.4, note(r - 12), "saw", 0.45))
        for k in range(2):
            voices.append((half * 2 + k + 0.5, 0.25, note(r + 7), "square", 0.12))
    return loop(2, 120, voices)


# name: (seconds, recipe). Lengths are fixed here so the test can check what each makes.
RECIPES = {
    # Footsteps on three grounds at walking and running pace, the jump and the landing.
    "FreeRoam/StepGrassWalk": (0.22, lambda: step(0.22, 0.55, 31)),
    "FreeRoam/StepGrassRun": (0.16, lambda: gain(step(0.16, 0.6, 32), 1.0)),
    "FreeRoam/StepSandWalk": (0.26, lambda: step(0.26, 0.25, 33, crunch=0.35)),
    "FreeRoam/StepSandRun": (0.18, lambda: step(0.18, 0.3, 34, crunch=0.4)),
    "FreeRoam/StepConcreteWalk": (0.18, lambda: mix(0.18, (0, step(0.18, 0.12, 35)),
                                                    (0, gain(click(0.02, 3200), 0.5)))),
    "FreeRoam/StepConcreteRun": (0.14, lambda: mix(0.14, (0, step(0.14, 0.14, 36)),
                                                   (0, gain(click(0.02, 3400), 0.6)))),
    "FreeRoam/Jump": (0.3, lambda: mix(0.3, (0, gain(noise(0.3, 0.5, 37, 1.5, 0.06), 0.5)),
                                       (0, step(0.12, 0.4, 38)))),
    "FreeRoam/Land": (0.3, lambda: mix(0.3, (0, noise(0.3, 0.06, 39, 3)),
                                       (0.02, gain(step(0.2, 0.4, 40), 0.5)))),
    "FreeRoam/Flashlight": (0.12, lambda: mix(0.12, (0, click()), (0.07, gain(click(), 0.7)))),
    # The enemies: breath, growl on seeing, each attack, hit cry and death, per kind. A breath
    # is a little shorter than its kind's idle cycle, which starts it again.
    "Enemies/GhoulBreath": (1.1, lambda: breath(1.1, 41)),
    "Enemies/GhoulGrowl": (1.0, lambda: growl(1.0, 110, 80, seed=42)),
    "Enemies/GhoulAttack1": (0.4, lambda: mix(0.4, (0, noise(0.3, 0.7, 43, 1, 0.08)),
                                              (0.05, gain(growl(0.3, 150, 120, seed=44), 0.6)))),
    "Enemies/GhoulAttack2": (0.45, lambda: mix(0.45, (0, noise(0.35, 0.8, 45, 1, 0.1)),
                                               (0.1, gain(growl(0.3, 170, 130, seed=46), 0.6)))),
    "Enemies/GhoulHit": (0.35, lambda: growl(0.35, 320, 200, 0.3, 47, 1.5, 0.01)),
    "Enemies/GhoulDeath": (1.4, lambda: growl(1.4, 150, 50, 0.6, 48, 1.2, 0.02)),
    "Enemies/BrawlerBreath": (1.3, lambda: breath(1.3, 51)),
    "Enemies/BrawlerGrowl": (1.2, lambda: growl(1.2, 75, 60, 0.7, 52)),
    "Enemies/BrawlerAttack1": (0.5, lambda: mix(0.5, (0, noise(0.4, 0.5, 53, 1, 0.1)),
                                                (0.1, gain(growl(0.35, 95, 70, seed=54), 0.7)))),
    "Enemies/BrawlerAttack2": (0.55, lambda: mix(0.55, (0, noise(0.45, 0.45, 55, 1, 0.12)),
                                                 (0.15, gain(growl(0.35, 90, 65, seed=56), 0.7)))),
    "Enemies/BrawlerAttack3": (0.7, lambda: mix(0.7, (0, gain(growl(0.4, 100, 80, seed=57), 0.7)),
                                                (0.3, blast(0.4, 58)))),
    "Enemies/BrawlerHit": (0.4, lambda: growl(0.4, 220, 140, 0.4, 59, 1.5, 0.01)),
    "Enemies/BrawlerDeath": (1.8, lambda: growl(1.8, 110, 35, 0.7, 60, 1.2, 0.02)),
    "Enemies/SpitterBreath": (0.95, lambda: mix(0.95, (0, breath(0.95, 61)),
                                               (0.3, gain(noise(0.1, 0.9, 62, 2), 0.2)))),
    "Enemies/SpitterGrowl": (0.9, lambda: growl(0.9, 190, 140, 0.5, 63)),
    "Enemies/SpitterAttack1": (0.4, lambda: mix(0.4, (0, noise(0.3, 0.75, 64, 1, 0.06)),
                                                (0.05, gain(growl(0.3, 230, 180, seed=65), 0.6)))),
    "Enemies/SpitterFire": (0.6, lambda: mix(0.6, (0, gain(growl(0.25, 260, 200, seed=66), 0.6)),
                                             (0.15, noise(0.4, 0.35, 67, 1.2, 0.01)),
                                             *[(0.2 + k * 0.06, gain(tone(0.05, 300 + 90 * k, 700,
                                                                          curve=2), 0.3))
                                               for k in range(5)])),
    "Enemies/SpitterHit": (0.3, lambda: growl(0.3, 420, 260, 0.3, 68, 1.5, 0.01)),
    "Enemies/SpitterDeath": (1.2, lambda: growl(1.2, 240, 60, 0.6, 69, 1.2, 0.02)),
    # Pickups, the door, the spear trap, day and night.
    "Props/PickupBox": (0.5, lambda: mix(0.5, (0, gain(click(0.03, 1500), 0.8)),
                                         (0.04, bells(0.46, [note(3), note(10)], 0.08)))),
    "Props/PickupKit": (0.7, lambda: bells(0.7, [note(3), note(7), note(10), note(15)], 0.09)),
    "Props/DoorOpen": (0.9, lambda: mix(0.9, (0, gain(click(0.03, 900), 0.8)),
                                        (0.05, creak(0.85)))),
    "Props/DoorClose": (0.5, lambda: mix(0.5, (0, gain(creak(0.25, 22), 0.5)),
                                         (0.25, noise(0.25, 0.08, 23, 3)))),
    "Props/SpearTrap": (0.8, lambda: mix(0.8, (0, gain(noise(0.5, 0.9, 71, 0.8, 0.05), 0.4)),
                                         (0, gain(tone(0.5, 900, 1500, "saw", 0.8, 0.05), 0.2)),
                                         (0.45, bells(0.35, [1250, 1790], 0.0)))),
    "Props/Day": (1.2, lambda: chord(1.2, [note(3), note(7), note(10), note(15)], "triangle",
                                     1.2, 0.3)),
    "Props/Night": (1.4, lambda: mix(1.4, (0, chord(1.4, [note(-12), note(-9), note(-5)], "sine",
                                                     1.2, 0.4)),
                                     (0, crickets(1.4)))),
    # The guns: each one's shot, the reload's steps and the empty click.
    "Weapons/Shot": (0.25, lambda: shot(0.25, 90, 0.35, 3)),
    "Weapons/ShotHeavy": (0.4, lambda: shot(0.4, 55, 0.3, 4)),
    "Weapons/ShotPistol": (0.22, lambda: shot(0.22, 120, 0.45, 81)),
    "Weapons/ShotRifle": (0.3, lambda: shot(0.3, 80, 0.4, 82, 0.8)),
    "Weapons/ShotSmg": (0.16, lambda: shot(0.16, 140, 0.5, 83)),
    "Weapons/ShotShotgun": (0.5, lambda: shot(0.5, 50, 0.22, 84, 0.9)),
    "Weapons/ShotSniper": (0.7, lambda: mix(0.7, (0, shot(0.45, 60, 0.35, 85, 1.0)),
                                            (0.2, gain(noise(0.5, 0.05, 86, 1.5, 0.05), 0.4)))),
    "Weapons/ShotLauncher": (0.35, lambda: mix(0.35, (0, noise(0.3, 0.12, 87, 2)),
                                               (0, gain(tone(0.2, 220, 90, curve=2), 0.6)))),
    "Weapons/Reload": (1.0, lambda: mix(1.0, (0, click(0.04, 1800)), (0.35, click(0.04, 1200)),
                                        (0.7, click(0.05, 2000)))),
    "Weapons/MagOut": (0.2, lambda: mix(0.2, (0, click(0.03, 1400)),
                                        (0.03, gain(noise(0.15, 0.6, 88, 1, 0.02), 0.4)))),
    "Weapons/MagIn": (0.15, lambda: mix(0.15, (0, gain(noise(0.05, 0.5, 89, 1, 0.01), 0.4)),
                                        (0.05, click(0.05, 1000)))),
    "Weapons/Cock": (0.3, lambda: mix(0.3, (0, click(0.04, 1700)), (0.15, click(0.05, 1300)))),
    "Weapons/ReloadDone": (0.25, lambda: gain(tone(0.25, 700, 1400, "square", 2, 0.002), 0.5)),
    "Weapons/Empty": (0.08, lambda: gain(click(0.08, 3000), 0.8)),
    "Weapons/HitMarker": (0.12, lambda: tone(0.12, 2400, 1800, curve=2, attack=0.002)),
    "Weapons/WeaponChange": (0.3, lambda: mix(0.3, (0, click(0.04, 1800)),
                                              (0.12, click(0.04, 1500)))),
    # The grenades: the bounce, the hand grenade's blast and the launched one's.
    "Weapons/GrenadeBounce": (0.25, lambda: bounce(0.25)),
    "Weapons/Explosion": (0.9, lambda: blast(0.9, 7)),
    "Weapons/ExplosionLauncher": (1.1, lambda: mix(1.1, (0, blast(1.1, 91)),
                                                   (0.05, gain(noise(0.3, 0.9, 92, 2), 0.3)))),
    # The screens: a tap, and the advertisement's start and reward.
    "UI/Click": (0.05, lambda: tone(0.05, 1200, 900, curve=2, attack=0.002)),
    "UI/AdStart": (0.45, lambda: mix(0.45, *[(k * 0.12, gain(tone(0.2, f, shape="triangle",
                                                                   curve=2), 0.6))
                                             for k, f in enumerate([note(3), note(7), note(10)])])),
    "UI/AdReward": (0.8, lambda: mix(0.8, (0, bells(0.8, [note(15), note(19), note(22), note(27)],
                                                    0.07)),
                                     (0.3, gain(noise(0.3, 0.95, 93, 2), 0.1)))),
}

# Loops, mixed quieter than the effects (their peak) so they sit under them.
MUSIC = {
    "Music/Menu": (6.0, menu_music, 0.35),
    "Music/Play": (4.0, play_music, 0.35),
}


def write(path, samples, peak=PEAK):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    top = max(1e-9, max(abs(s) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(s / top * peak * 32767)))
                               for s in samples))


def clips():
    for name, (length, recipe) in RECIPES.items():
        yield name, length, recipe, PEAK
    for name, (length, recipe, peak) in MUSIC.items():
        yield name, length, recipe, peak


def main():
    if sys.argv[1:] == ["--list"]:
        for name, length, _, _ in clips():
            print(f"{name} {length}")
        return
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "assets", "sounds")
    for name, length, recipe, peak in clips():
        write(os.path.join(root, name + ".wav"), recipe(), peak)


if __name__ == "__main__":
    main()
