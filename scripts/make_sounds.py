#!/usr/bin/env python3
"""Builds every sound clip of the game into content/audio/.

Everything is synthesised here with the standard library only, so the clips can be rebuilt on
any machine with Python 3.11:

    python3 scripts/make_sounds.py            # writes content/audio/*.wav and prints a report
    python3 scripts/make_sounds.py --no-speech  # never call espeak-ng, use the formant chirps
    python3 scripts/make_sounds.py --only CoinSound rain

Output: mono, 16-bit, 22050 Hz WAV (the music at 44100 Hz), peak at about -1 dBFS. One-shot clips
get a short fade in and out so they never click. Loops are built on a circular time line (note tails and filter state
wrap around from the end to the start), so the last sample flows straight into the first.

Voice lines are spoken by espeak-ng when it is installed (apt-get install -y espeak-ng); without
it the script falls back to a vocal-like formant chirp, so it always produces every clip.
Randomness comes from generators seeded from the clip name: reruns give identical files.
"""

import argparse
import math
import os
import shutil
import subprocess
import sys
import tempfile
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from sound_car import CAR_CLIPS  # noqa: E402
from sound_dsp import *  # noqa: E402,F401,F403
from sound_instruments import *  # noqa: E402,F401,F403


# ----------------------------------------------------------------------------------------------
# UI and game effects

def make_button(rng):
    count = n(0.06)
    body = mul(osc(count, sweep(count, 1100.0, 520.0, 0.4), ((1, 1.0), (2, 0.15))),
               env_exp(count, 0.012, 0.001))
    tick = mul(svf(noise(count, rng), 3000.0, 1.5, "bp"), env_exp(count, 0.002, 0.0003))
    return add(body, scale(tick, 0.4))


def make_coin(rng):
    out = silence(0.25)
    square = ((1, 1.0), (3, 0.25), (5, 0.1), (2, 0.1))
    c1 = n(0.075)
    first = mul(osc(c1, midi(83), square), env_adsr(c1, 0.002, 0.02, 0.8, 0.01))
    c2 = n(0.175)
    second = mul(osc(c2, midi(88), square), env_exp(c2, 0.06, 0.002))
    mix(out, first, 0)
    mix(out, second, c1)
    mix(out, bell(midi(100), 0.17, 0.15), c1, 0.12)
    return out


def make_barrel(rng):
    count = n(1.0)
    thump = mul(osc(count, sweep(count, 85.0, 28.0, 0.35)), env_exp(count, 0.2, 0.002))
    cut = sweep(count, 6000.0, 250.0, 0.4)
    blast = mul(svf(noise(count, rng), cut, 0.9), env_exp(count, 0.22, 0.004))
    rumble = mul(svf(noise(count, rng), 140.0, 0.7), env_exp(count, 0.4, 0.02))
    crackle = silence(1.0)
    for _ in range(70):
        t = rng.random() ** 1.8 * 0.7
        c = n(0.004 + 0.006 * rng.random())
        mix(crackle, mul(noise(c, rng), env_exp(c, 0.002, 0.0002)), n(t),
            (1.0 - t / 0.8) * (0.3 + 0.7 * rng.random()))
    crackle = svf(crackle, 1800.0, 0.7, "hp")
    return add(scale(thump, 1.0), scale(blast, 1.1), scale(rumble, 2.2), scale(crackle, 0.35))


def make_cage_hit(rng):
    count = n(0.5)
    out = [0.0] * count
    base = 380.0
    for ratio, amp, tau in ((1.0, 1.0, 0.22), (1.52, 0.6, 0.18), (2.31, 0.7, 0.16),
                            (2.89, 0.45, 0.12), (3.77, 0.4, 0.1), (4.53, 0.3, 0.08),
                            (5.96, 0.22, 0.06), (7.1, 0.15, 0.05)):
        for detune in (0.0, 1.7):
            f = base * ratio + detune
            w = TAU * f / RATE
            d = math.exp(-1.0 / (tau * RATE))
            v = amp * (1.0 if detune == 0.0 else 0.5)
            ph = rng.random() * TAU
            for i in range(count):
                out[i] += v * math.sin(w * i + ph)
                v *= d
    strike = mul(svf(noise(count, rng), 2500.0, 0.7, "hp"), env_exp(count, 0.006, 0.0003))
    a = n(0.001)
    for i in range(a):
        out[i] *= i / a
    return add(out, scale(strike, 1.5))


def make_money(rng):
    out = silence(0.6)
    for t, g in ((0.0, 1.0), (0.035, 0.7)):  # the drawer latch: "ka"
        c = n(0.05)
        clack = mul(svf(noise(c, rng), 1600.0, 1.2, "bp"), env_exp(c, 0.008, 0.0005))
        thunk = mul(osc(c, 150.0), env_exp(c, 0.015, 0.001))
        mix(out, add(scale(clack, 1.5), scale(thunk, 0.6)), n(t), g)
    start = n(0.075)  # the bell: "ching"
    mix(out, bell(2637.0, 0.52, 0.3), start, 0.7)
    mix(out, bell(3520.0, 0.5, 0.25), start + n(0.012), 0.45)
    for _ in range(10):  # coins settling
        t = 0.1 + rng.random() * 0.25
        mix(out, bell(4000.0 + 2500.0 * rng.random(), 0.04, 0.02), n(t), 0.08 * rng.random())
    return out


def make_crash(rng):
    count = n(0.7)
    thud = mul(osc(count, sweep(count, 95.0, 38.0, 0.3)), env_exp(count, 0.11, 0.002))
    grains = [0.0] * count
    i = 0
    while i < count:  # the crunch is noise chopped into uneven grains
        c = n(0.004 + 0.02 * rng.random())
        g = rng.random() ** 0.7
        for j in range(c):
            if i + j < count:
                grains[i + j] = g
        i += c
    crunch = mul(mul(svf(noise(count, rng), 1400.0, 0.6, "bp"), grains), env_exp(count, 0.14, 0.003))
    metal = [0.0] * count
    for ratio in (1.0, 1.41, 2.23, 3.1):
        f = 520.0 * ratio * (0.97 + 0.06 * rng.random())
        mix(metal, mul(osc(count, f), env_exp(count, 0.07, 0.002)), 0, 0.25 / ratio)
    glass = silence(0.7)
    for _ in range(9):
        t = 0.06 + rng.random() * 0.35
        mix(glass, bell(3000.0 + 3500.0 * rng.random(), 0.08, 0.04), n(t), 0.15 * rng.random())
    return add(scale(thud, 1.2), scale(crunch, 1.4), metal, glass)


# ----------------------------------------------------------------------------------------------
# The hunt: the roof gun, what its shots meet, and the animals

def make_gun_shot(rng):
    count = n(0.35)
    crack = mul(svf(noise(count, rng), sweep(count, 7000.0, 900.0, 0.3), 0.8), env_exp(count, 0.035, 0.0005))
    thump = mul(osc(count, sweep(count, 160.0, 55.0, 0.4)), env_exp(count, 0.06, 0.001))
    tail = mul(svf(noise(count, rng), 500.0, 0.7), env_exp(count, 0.12, 0.01))
    return add(scale(crack, 1.6), scale(thump, 0.9), scale(tail, 0.8))


def make_gun_heavy(rng):
    count = n(0.7)
    crack = mul(svf(noise(count, rng), sweep(count, 5000.0, 400.0, 0.35), 0.8), env_exp(count, 0.06, 0.0005))
    boom = mul(osc(count, sweep(count, 110.0, 35.0, 0.35)), env_exp(count, 0.14, 0.001))
    tail = mul(svf(noise(count, rng), 300.0, 0.7), env_exp(count, 0.25, 0.02))
    return add(scale(crack, 1.5), scale(boom, 1.2), scale(tail, 1.4))


def make_missile_launch(rng):
    count = n(0.9)
    whoosh = mul(svf(noise(count, rng), sweep(count, 400.0, 3200.0, 0.6), 2.5, "bp"),
                 env_adsr(count, 0.05, 0.2, 0.6, 0.5))
    pop = mul(svf(noise(count, rng), 1200.0, 0.7), env_exp(count, 0.03, 0.0005))
    rumble = mul(svf(noise(count, rng), 120.0, 0.7), env_adsr(count, 0.02, 0.3, 0.5, 0.4))
    return add(scale(whoosh, 2.2), scale(pop, 1.0), scale(rumble, 2.0))


def make_bullet_hit(rng):
    count = n(0.18)
    knock = mul(svf(noise(count, rng), 1800.0, 1.5, "bp"), env_exp(count, 0.02, 0.0003))
    thud = mul(osc(count, sweep(count, 240.0, 90.0, 0.5)), env_exp(count, 0.03, 0.0005))
    return add(scale(knock, 1.5), scale(thud, 0.7))


def make_water_splash(rng):
    count = n(0.7)
    wash = mul(svf(noise(count, rng), sweep(count, 3000.0, 800.0, 0.5), 0.7), env_exp(count, 0.12, 0.004))
    out = scale(wash, 1.2)
    for _ in range(14):  # droplets falling back
        t = 0.05 + rng.random() * 0.45
        f = 900.0 + 1400.0 * rng.random()
        c = n(0.05)
        drop = mul(osc(c, sweep(c, f, f * 1.8, 0.5)), env_exp(c, 0.012, 0.001))
        mix(out, drop, n(t), 0.25 * rng.random())
    return out


def make_gun_empty(rng):
    count = n(0.12)
    click = mul(svf(noise(count, rng), 3500.0, 3.0, "bp"), env_exp(count, 0.006, 0.0002))
    ring = mul(osc(count, 2100.0), env_exp(count, 0.02, 0.0005))
    return add(scale(click, 1.5), scale(ring, 0.2))


def growl(rng, length, f0, f1, rough, bright):
    count = n(length)
    f = sweep(count, f0, f1, 0.6)
    voice = osc(count, f, ((1, 1.0), (2, 0.6), (3, 0.45), (4, 0.3), (5, 0.2), (7, 0.1)), vibrato=(23.0, 0.04))
    buzz = mul(svf(noise(count, rng), bright, 1.2, "bp"), env_adsr(count, 0.05, 0.2, 0.7, 0.3))
    body = svf(add(voice, scale(buzz, rough)), bright * 1.5, 0.8)
    return mul(body, env_adsr(count, 0.06, 0.2, 0.8, length * 0.4))


def make_animal_roar(rng):
    return growl(rng, 1.1, 130.0, 85.0, 1.4, 700.0)


def make_animal_hurt(rng):
    return growl(rng, 0.4, 520.0, 300.0, 0.6, 1500.0)


def make_animal_down(rng):
    out = growl(rng, 0.8, 240.0, 90.0, 0.8, 900.0)
    c = n(0.3)
    thud = mul(osc(c, sweep(c, 90.0, 40.0, 0.4)), env_exp(c, 0.08, 0.002))
    return mix(out, thud, n(0.45), 1.0)


# ----------------------------------------------------------------------------------------------
# Jingles and stings

def make_game_complete(rng):
    out = silence(2.0)
    for t, m, d in ((0.0, 60, 0.16), (0.14, 64, 0.16), (0.28, 67, 0.16),
                                   (0.42, 72, 0.3), (0.7, 69, 0.14), (0.84, 72, 0.14)):
        mix(out, brass(m, d), n(t), 0.5)
        mix(out, pluck(m + 12, 0.3, 0.5), n(t), 0.2)
    hit = n(0.98)
    for m in (60, 64, 67, 72):
        mix(out, brass(m, 1.0), hit, 0.35)
    mix(out, kick(0.4), hit, 0.6)
    for i, m in enumerate((72, 76, 79, 84, 88)):
        mix(out, bell(midi(m), 0.8, 0.35), hit + n(0.06 * i), 0.12)
    return out


def make_game_failed(rng):
    out = silence(1.5)
    notes = ((0.0, 67, 0.3), (0.3, 66, 0.3), (0.6, 65, 0.3), (0.9, 64, 0.6))
    for t, m, d in notes:
        count = n(d)
        f = midi(m)
        last = d > 0.4
        # the final note sags and wobbles
        freq = [f * (1.0 - (0.02 * i / count if last else 0.0)) *
                (1.0 + (0.02 * math.sin(TAU * 6.0 * i / RATE) if last else 0.0))
                for i in range(count)]
        tone = osc(count, freq, tuple((k, 1.0 / k) for k in range(1, 10)))
        # a mute opening and closing over the bell: "wah"
        wah = [500.0 + 1700.0 * math.sin(math.pi * min(1.0, i / count)) ** 1.5 for i in range(count)]
        if last:
            wah = [500.0 + 1300.0 * (0.5 + 0.5 * math.sin(TAU * 3.0 * i / RATE - 1.2)) * (1 - i / count)
                   for i in range(count)]
        tone = svf(tone, wah, 2.5)
        mix(out, mul(tone, env_adsr(count, 0.03, 0.05, 0.9, 0.08)), n(t), 0.6)
    return out


def make_main_menu(rng):
    sw = n(0.5)
    cut = [400.0 * (9.0 ** math.sin(math.pi * 0.5 * min(1.0, i / (0.35 * RATE)))) *
           (1.0 if i < 0.35 * RATE else (1.0 - 0.5 * (i - 0.35 * RATE) / (0.15 * RATE)))
           for i in range(sw)]
    swoosh = svf(noise(sw, rng), cut, 1.8, "bp")
    shape = [math.sin(math.pi * i / sw) ** 2 for i in range(sw)]
    out = silence(0.7)
    mix(out, mul(swoosh, shape), 0, 1.0)
    for m, g in ((76, 0.35), (83, 0.25), (88, 0.12)):
        mix(out, bell(midi(m), 0.4, 0.18), n(0.3), g)
    return out


def make_splash(rng):
    out = silence(1.5)
    rise = n(0.45)
    shimmer = osc(rise, sweep(rise, 300.0, 1200.0, 1.0), ((1, 1.0), (2, 0.3), (3, 0.1)))
    mix(out, mul(shimmer, [(i / rise) ** 2 for i in range(rise)]), 0, 0.25)
    hiss = mul(svf(noise(rise, rng), sweep(rise, 500.0, 6000.0), 1.2, "bp"), [(i / rise) ** 3 for i in range(rise)])
    mix(out, hiss, 0, 0.3)
    hit = n(0.45)
    for m in (48, 60, 67, 74, 76):
        mix(out, epiano(m, 1.05), hit, 0.3)
    for m, g in ((72, 0.2), (79, 0.15), (86, 0.1), (88, 0.08)):
        mix(out, bell(midi(m), 1.0, 0.4), hit, g)
    boom = n(0.8)
    mix(out, mul(osc(boom, sweep(boom, 70.0, 40.0)), env_exp(boom, 0.25, 0.003)), hit, 0.5)
    return out


def make_bomb_planted(rng):
    out = silence(1.0)
    beep = ((1, 1.0), (3, 0.3), (5, 0.15))
    for i in range(3):  # urgent triple beep
        c = n(0.09)
        mix(out, mul(osc(c, 880.0, beep), env_adsr(c, 0.003, 0.01, 0.9, 0.01)), n(0.13 * i), 0.35)
    hit = n(0.42)
    c = n(0.58)
    for m in (38, 44, 50, 53):  # low tritone stab, tense
        tone = svf(osc(c, midi(m), tuple((k, 1.0 / k) for k in range(1, 9))), 1200.0, 0.8)
        mix(out, mul(tone, env_exp(c, 0.22, 0.005)), hit, 0.3)
    mix(out, kick(0.4), hit, 0.7)
    return out


def make_bomb_defused(rng):
    out = silence(1.0)
    c = n(0.28)
    down = osc(c, sweep(c, 1300.0, 260.0, 0.8), ((1, 1.0), (2, 0.2)))
    mix(out, mul(down, env_adsr(c, 0.005, 0.05, 0.8, 0.05)), 0, 0.4)
    hit = n(0.3)
    for i, m in enumerate((67, 71, 74, 79)):  # relieved major chime, gently rolled
        mix(out, bell(midi(m), 0.7 - 0.03 * i, 0.3), hit + n(0.04 * i), 0.25)
        mix(out, epiano(m - 12, 0.68 - 0.03 * i), hit + n(0.04 * i), 0.2)
    return out


def make_terror_win(rng):
    out = silence(1.0)
    for t, m, d in ((0.0, 62, 0.13), (0.15, 62, 0.13), (0.3, 65, 0.65)):  # bold minor call
        mix(out, brass(m, d, 0.004), n(t), 0.5)
        mix(out, brass(m - 12, d, 0.004), n(t), 0.35)
    boom = n(0.65)
    mix(out, mul(osc(boom, sweep(boom, 80.0, 50.0)), env_exp(boom, 0.3, 0.003)), n(0.3), 0.7)
    mix(out, mul(svf(noise(n(0.4), rng), 4000.0, 0.7, "hp"), env_exp(n(0.4), 0.12, 0.001)), n(0.3), 0.15)
    return out


def whistle(rng, blasts, f0, rate, length):
    """Pea whistle: a high tone whose pitch and loudness flutter as the pea spins, plus breath."""
    out = silence(length)
    for start, dur, bend in blasts:
        c = n(dur)
        freq = [f0 * (1.0 + 0.025 * math.sin(TAU * rate * i / RATE)) *
                (1.0 - bend * math.exp(-i / (0.03 * RATE))) for i in range(c)]
        tone = osc(c, freq, ((1, 1.0), (2, 0.08)))
        flutter = [0.7 + 0.3 * math.sin(TAU * rate * i / RATE + 0.6) for i in range(c)]
        breath = svf(noise(c, rng), f0, 6.0, "bp")
        env = env_adsr(c, 0.012, 0.04, 0.85, 0.035)
        mix(out, mul(add(mul(tone, flutter), scale(breath, 0.5)), env), n(start))
    return out


def make_whistle(index):
    patterns = (
        (((0.0, 0.52, 0.0),), 2900.0, 32.0, 0.55),
        (((0.0, 0.2, 0.03), (0.32, 0.26, 0.03)), 2450.0, 27.0, 0.6),
        (((0.0, 0.12, 0.05), (0.2, 0.56, 0.06)), 3350.0, 38.0, 0.8),
    )
    blasts, f0, rate, length = patterns[index]
    return lambda rng: whistle(rng, blasts, f0, rate, length)


# ----------------------------------------------------------------------------------------------
# Voices

VOWELS = {"a": (800, 1200, 2500), "e": (500, 1900, 2500), "i": (300, 2300, 3000),
          "o": (500, 900, 2400), "u": (330, 800, 2300)}


def formant_voice(rng, syllables, pitch, length):
    """A vocal-like chirp: a buzzing source with a pitch contour through three moving formants.
    syllables are (start, duration, vowel, next vowel); pitch is a (start Hz, end Hz) glide."""
    count = n(length)
    f0 = sweep(count, pitch[0], pitch[1], 1.0)
    f0 = [f * (1.0 + 0.01 * math.sin(TAU * 5.0 * i / RATE)) for i, f in enumerate(f0)]
    src = osc(count, f0, tuple((k, 1.0 / k) for k in range(1, 16)))
    f1, f2, f3 = [0.0] * count, [0.0] * count, [0.0] * count
    amp = [0.0] * count
    for start, dur, v0, v1 in syllables:
        a, b = VOWELS[v0], VOWELS[v1]
        s, c = n(start), n(dur)
        for j in range(c):
            i = s + j
            if i >= count:
                break
            t = j / c
            f1[i], f2[i], f3[i] = (a[k] + (b[k] - a[k]) * t for k in range(3))
            amp[i] = math.sin(math.pi * t) ** 0.6
    for arr in (f1, f2, f3):  # hold the formants between syllables instead of dropping to 0
        last = arr[next((i for i, v in enumerate(arr) if v), 0)] or 500.0
        for i in range(count):
            if arr[i]:
                last = arr[i]
            else:
                arr[i] = last
    voiced = add(svf(src, f1, 6.0, "bp"), scale(svf(src, f2, 8.0, "bp"), 0.6),
                 scale(svf(src, f3, 10.0, "bp"), 0.25))
    return mul(voiced, amp)


def two_tone_chirp(rng):
    out = silence(0.6)
    for t, m in ((0.0, 76), (0.18, 81)):
        c = n(0.3)
        tone = osc(c, sweep(c, midi(m) * 0.97, midi(m), 0.3), ((1, 1.0), (2, 0.2), (3, 0.05)),
                   vibrato=(7.0, 0.01), vib_delay=0.08)
        mix(out, mul(tone, env_adsr(c, 0.01, 0.06, 0.7, 0.08)), n(t), 0.6)
    return out


class Speaker:
    """Speaks a line with espeak-ng into a temporary WAV and brings it to the game's format."""

    def __init__(self, enabled=True):
        self.exe = shutil.which("espeak-ng") if enabled else None

    def say(self, text, voice="en-us", speed=160, pitch=55):
        if not self.exe:
            return None
        fd, path = tempfile.mkstemp(suffix=".wav")
        os.close(fd)
        try:
            subprocess.run([self.exe, "-v", voice, "-s", str(speed), "-p", str(pitch), "-w", path, text],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            sig, rate = read_wav(path)
        except (OSError, subprocess.CalledProcessError, wave.Error, ValueError) as err:
            print("  espeak-ng failed for %r (%s), using the synthesised fallback" % (text, err),
                  file=sys.stderr)
            return None
        finally:
            os.remove(path)
        sig = trim(resample(sig, rate))
        if not sig:
            return None
        return silence(0.02) + sig + silence(0.03)


def trim(sig, threshold=0.01):
    peak = max((abs(x) for x in sig), default=0.0)
    if peak == 0.0:
        return []
    lim = threshold * peak
    first = next(i for i, x in enumerate(sig) if abs(x) > lim)
    last = len(sig) - next(i for i, x in enumerate(reversed(sig)) if abs(x) > lim)
    return sig[max(0, first - n(0.01)):min(len(sig), last + n(0.02))]


def voice_clip(speaker, text, espeak, fallback):
    def build(rng):
        spoken = speaker.say(text, **espeak)
        return spoken if spoken is not None else fallback(rng)
    return build


CHEER = (230.0, 330.0)
SAD = (200.0, 120.0)

VOICE_LINES = {
    "voice_0": ("Great driving!", dict(speed=165, pitch=62),
                lambda r: formant_voice(r, ((0.02, 0.2, "e", "i"), (0.26, 0.12, "a", "i"), (0.4, 0.3, "i", "i")), CHEER, 0.75)),
    "voice_1": ("Awesome stunt!", dict(speed=160, pitch=66),
                lambda r: formant_voice(r, ((0.02, 0.22, "a", "o"), (0.26, 0.16, "u", "u"), (0.44, 0.3, "a", "u")), CHEER, 0.8)),
    "voice_2": ("Keep going!", dict(speed=170, pitch=60),
                lambda r: formant_voice(r, ((0.02, 0.2, "i", "i"), (0.24, 0.18, "o", "u"), (0.44, 0.25, "i", "i")), CHEER, 0.72)),
    "death_voice_0": ("Oh no!", dict(speed=120, pitch=35),
                      lambda r: formant_voice(r, ((0.02, 0.3, "o", "u"), (0.38, 0.45, "o", "u")), SAD, 0.9)),
    "death_voice_1": ("Crashed!", dict(speed=130, pitch=32),
                      lambda r: formant_voice(r, ((0.05, 0.45, "a", "e"),), SAD, 0.6)),
    "thankyou_sound": ("Thank you!", dict(voice="en-us+f3", speed=150, pitch=60), two_tone_chirp),
}


# ----------------------------------------------------------------------------------------------
# Loops

def make_menu_music(rng):
    beat = 0.5  # 120 bpm, 8 bars of 4/4 = 16 s
    total = n(16.0)
    out = [0.0] * total
    chords = (  # (bass root, chord tones) for two bars each
        (48, (60, 64, 67, 71)),  # Cmaj7
        (45, (57, 60, 64, 67)),  # Am7
        (41, (57, 60, 64, 65)),  # Fmaj7
        (43, (55, 59, 62, 64)),  # G6
    )
    arp_order = (0, 1, 2, 3, 2, 1, 2, 3)
    for ci, (root, tones) in enumerate(chords):
        start = ci * 8 * beat
        for m in tones:
            mix(out, pad(m, 8 * beat + 0.6), n(start), 0.06, wrap=True)
        for bar in range(2):
            b0 = start + bar * 4 * beat
            mix(out, bass_soft(root, 3 * beat - 0.05), n(b0), 0.3, wrap=True)
            mix(out, bass_soft(root + 7, beat - 0.05), n(b0 + 3 * beat), 0.22, wrap=True)
            for k, idx in enumerate(arp_order):
                m = tones[idx] + 12
                mix(out, epiano(m, 0.9), n(b0 + k * beat / 2), 0.09 if k % 2 else 0.12, wrap=True)
    melody = ((0, 79, 3), (4, 76, 2), (6, 74, 2), (8, 76, 4), (12, 72, 4),
              (16, 77, 3), (20, 76, 2), (22, 72, 2), (24, 74, 6), (30, 71, 2))
    for b, m, length in melody:  # a sparse bell melody on top, in beats
        mix(out, bell(midi(m), min(2.0, length * beat + 0.5), 0.5), n(b * beat), 0.07, wrap=True)
    return out


def make_level_music(rng):
    beat = 0.5  # 120 bpm with driving sixteenths, 8 bars = 16 s
    total = n(16.0)
    out = [0.0] * total
    prog = ((45, (69, 72, 76)), (41, (69, 72, 77)), (48, (67, 72, 76)), (43, (67, 71, 74))) * 2
    sixteenth = beat / 4
    for bar, (root, tones) in enumerate(prog):
        b0 = bar * 4 * beat
        for s in range(16):
            m = root + (12 if s % 4 == 2 else 0)
            mix(out, bass_saw(m, sixteenth * 0.9), n(b0 + s * sixteenth), 0.22 if s % 4 else 0.3, wrap=True)
        for q in range(4):
            mix(out, kick(), n(b0 + q * beat), 0.55, wrap=True)
            if q in (1, 3):
                mix(out, snare(rng), n(b0 + q * beat), 0.3, wrap=True)
            mix(out, hat(rng), n(b0 + q * beat + beat / 2), 0.12, wrap=True)
            mix(out, hat(rng, 0.03, 0.006), n(b0 + q * beat + beat / 4), 0.05, wrap=True)
            mix(out, hat(rng, 0.03, 0.006), n(b0 + q * beat + 3 * beat / 4), 0.05, wrap=True)
        if bar % 2 == 1:
            mix(out, hat(rng, 0.25, 0.08), n(b0 + 3.5 * beat), 0.1, wrap=True)
        if bar < 4:  # first half: offbeat chord stabs
            for q in range(4):
                for m in tones:
                    mix(out, stab(m, beat * 0.35), n(b0 + q * beat + beat / 2), 0.06, wrap=True)
    riff = (  # second half: lead riff, (bar, eighth, note, eighths long)
        (4, 0, 81, 2), (4, 2, 84, 2), (4, 4, 88, 1), (4, 5, 86, 1), (4, 6, 84, 2),
        (5, 0, 81, 2), (5, 2, 84, 2), (5, 4, 89, 1), (5, 5, 88, 1), (5, 6, 84, 2),
        (6, 0, 79, 2), (6, 2, 84, 2), (6, 4, 88, 1), (6, 5, 86, 1), (6, 6, 84, 2),
        (7, 0, 83, 2), (7, 2, 86, 2), (7, 4, 91, 3), (7, 7, 86, 1),
    )
    for bar, e, m, length in riff:
        mix(out, lead(m - 12, length * beat / 2 * 0.95), n(bar * 4 * beat + e * beat / 2), 0.16, wrap=True)
    return out


def make_game_play(rng):
    beat = 0.5  # 120 bpm, 4 bars = 8 s
    total = n(8.0)
    out = [0.0] * total
    prog = ((48, 60), (43, 55), (45, 57), (41, 53))
    melody = ((79, None, 76, 79, 84, None, 79, None),
              (83, None, 79, 83, 86, None, 83, None),
              (84, None, 81, 84, 88, None, 86, 84),
              (81, None, 84, 81, 79, None, 76, 74))
    for bar, (root, low) in enumerate(prog):
        b0 = bar * 4 * beat
        for e in range(8):
            m = root if e % 2 == 0 else root + 12
            mix(out, bass_soft(m, beat / 2 * 0.8), n(b0 + e * beat / 2), 0.3, wrap=True)
            note = melody[bar][e]
            if note is not None:
                mix(out, pluck(note, 0.4, 0.6), n(b0 + e * beat / 2), 0.2, wrap=True)
            mix(out, hat(rng), n(b0 + e * beat / 2 + beat / 4), 0.08, wrap=True)
        for q in range(4):
            if q in (0, 2):
                mix(out, kick(), n(b0 + q * beat), 0.5, wrap=True)
            else:
                mix(out, snare(rng), n(b0 + q * beat), 0.25, wrap=True)
    return out


def make_rain(rng):
    total = n(6.0)
    hiss = svf(svf(noise(total, rng), 700.0, 0.7, "hp", circular=True), 4800.0, 0.7, "lp", circular=True)
    body = svf(noise(total, rng), 400.0, 0.7, "lp", circular=True)
    # a slow swell with whole cycles in the loop, so it wraps cleanly
    swell = [1.0 + 0.15 * math.sin(TAU * i / total) + 0.08 * math.sin(TAU * 3 * i / total + 1.0)
             for i in range(total)]
    out = add(scale(mul(hiss, swell), 0.5), scale(body, 0.6))
    for _ in range(260):  # droplets: tiny rising blips
        c = n(0.012 + 0.02 * rng.random())
        f = 1400.0 + 2600.0 * rng.random()
        drop = mul(osc(c, sweep(c, f, f * 1.5, 0.7)), env_exp(c, 0.005 + 0.006 * rng.random(), 0.0005))
        mix(out, end_ramp(drop, 0.003), rng.randrange(total), 0.04 + 0.1 * rng.random() ** 2, wrap=True)
    return out


# ----------------------------------------------------------------------------------------------

def clips(speaker):
    """name -> (builder, is_loop)"""
    table = {
        "ButtonSound": (make_button, False),
        "CoinSound": (make_coin, False),
        "barrelsound": (make_barrel, False),
        "gameComplete": (make_game_complete, False),
        "gameFailed": (make_game_failed, False),
        "game_play": (make_game_play, True),
        "MMsound": (make_main_menu, False),
        "cage_hit": (make_cage_hit, False),
        "ref_bombPlanted": (make_bomb_planted, False),
        "ref_bombDefused": (make_bomb_defused, False),
        "ref_terrorsitWin": (make_terror_win, False),
        "whistle_0": (make_whistle(0), False),
        "whistle_1": (make_whistle(1), False),
        "whistle_2": (make_whistle(2), False),
        "menu_music": (make_menu_music, True),
        "level_music": (make_level_music, True),
        "splash": (make_splash, False),
        "money_Collect_sound": (make_money, False),
        "rain": (make_rain, True),
        "crash": (make_crash, False),
        "gun_shot": (make_gun_shot, False),
        "gun_heavy": (make_gun_heavy, False),
        "missile_launch": (make_missile_launch, False),
        "bullet_hit": (make_bullet_hit, False),
        "water_splash": (make_water_splash, False),
        "gun_empty": (make_gun_empty, False),
        "animal_roar": (make_animal_roar, False),
        "animal_hurt": (make_animal_hurt, False),
        "animal_down": (make_animal_down, False),
        **CAR_CLIPS,
    }
    for name, (text, espeak, fallback) in VOICE_LINES.items():
        table[name] = (voice_clip(speaker, text, espeak, fallback), False)
    return table


# The music, which plays from the first menu frame and each level's start: written at the mixer's
# rate (see write_wav).
DOUBLED = {"menu_music", "level_music"}


def db(x):
    return 20.0 * math.log10(x) if x > 0 else -120.0


def report(name, sig, loop, path):
    peak = max(abs(x) for x in sig)
    rms = math.sqrt(sum(x * x for x in sig) / len(sig))
    line = "%-20s %6.3f s %8d B  peak %6.2f dBFS  rms %6.1f dBFS" % (
        name, len(sig) / RATE, os.path.getsize(path), db(peak), db(rms))
    if loop:
        step = sum(abs(sig[i + 1] - sig[i]) for i in range(len(sig) - 1)) / (len(sig) - 1)
        line += "  seam %.4f (mean step %.4f)" % (abs(sig[0] - sig[-1]), step)
    else:
        line += "  ends %.4f/%.4f" % (abs(sig[0]), abs(sig[-1]))
    print(line)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--out", default=OUT_DIR, help="output folder (default content/audio)")
    ap.add_argument("--no-speech", action="store_true", help="do not use espeak-ng")
    ap.add_argument("--only", nargs="*", help="build just these clips")
    args = ap.parse_args(argv)

    speaker = Speaker(enabled=not args.no_speech)
    print("voice lines: %s" % ("espeak-ng" if speaker.exe else "synthesised fallback"))
    os.makedirs(args.out, exist_ok=True)
    table = clips(speaker)
    names = args.only or list(table)
    unknown = [x for x in names if x not in table]
    if unknown:
        ap.error("unknown clip(s): %s" % ", ".join(unknown))
    total = 0
    for name in names:
        build, loop = table[name]
        sig = finish(build(rng_for(name)), loop)
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, sig, doubled=name in DOUBLED, loop=loop)
        report(name, sig, loop, path)
        total += os.path.getsize(path)
    print("total %.2f MB in %d files" % (total / 1e6, len(names)))


if __name__ == "__main__":
    main()
