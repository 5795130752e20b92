"""The sound scripts' building blocks (standard library only): a signal is a plain list of floats
at RATE; oscillators, envelopes, a state-variable filter, and WAV reading and writing. Used by
scripts/make_sounds.py and the instrument and car-sound modules beside it."""

import math
import os
import random
import struct
import wave
import zlib

RATE = 22050
PEAK = 10 ** (-1.0 / 20.0)  # -1 dBFS
TAU = 2.0 * math.pi
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT_DIR = os.path.join(ROOT, "content", "audio")


# ----------------------------------------------------------------------------------------------
# Basic building blocks. A signal is a plain list of floats at RATE.

def n(sec):
    return int(round(sec * RATE))


def midi(m):
    return 440.0 * 2.0 ** ((m - 69) / 12.0)


def rng_for(name):
    return random.Random(zlib.crc32(name.encode("utf-8")))


def silence(sec):
    return [0.0] * n(sec)


def noise(count, rng):
    r = rng.random
    return [2.0 * r() - 1.0 for _ in range(count)]


def mix(buf, sig, start, gain=1.0, wrap=False):
    """Adds sig into buf at sample offset start. With wrap, whatever runs past the end comes
    back in at the start (used by loops); otherwise it is cut off."""
    size = len(buf)
    if wrap:
        for i, x in enumerate(sig):
            buf[(start + i) % size] += gain * x
    else:
        end = min(size, start + len(sig))
        for i in range(max(0, start), end):
            buf[i] += gain * sig[i - start]
    return buf


def mul(sig, env):
    return [a * b for a, b in zip(sig, env)]


def scale(sig, g):
    return [g * x for x in sig]


def add(*sigs):
    size = max(len(s) for s in sigs)
    out = [0.0] * size
    for s in sigs:
        for i, x in enumerate(s):
            out[i] += x
    return out


def env_exp(count, tau, attack=0.002):
    """Fast linear attack, then exponential decay with time constant tau (seconds)."""
    a = max(1, n(attack))
    k = math.exp(-1.0 / (tau * RATE))
    out = [0.0] * count
    v = 1.0
    for i in range(count):
        if i < a:
            out[i] = i / a
        else:
            out[i] = v
            v *= k
    return out


def env_adsr(count, a, d, s, r):
    """Attack/decay/sustain then release, the release filling the last r seconds."""
    na, nd, nr = max(1, n(a)), max(1, n(d)), max(1, n(r))
    rel_start = max(0, count - nr)
    out = [0.0] * count
    for i in range(count):
        if i < na:
            v = i / na
        elif i < na + nd:
            v = 1.0 - (1.0 - s) * (i - na) / nd
        else:
            v = s
        if i >= rel_start:
            v *= max(0.0, 1.0 - (i - rel_start) / nr)
        out[i] = v
    return out


def end_ramp(sig, sec=0.01):
    """Brings the tail of a note to exact zero so wrapped or cut notes never click."""
    m = min(len(sig), max(1, n(sec)))
    size = len(sig)
    for j in range(m):
        sig[size - m + j] *= 0.5 + 0.5 * math.cos(math.pi * (j + 1) / m)
    return sig


def osc(count, freq, partials=((1, 1.0),), vibrato=(0.0, 0.0), vib_delay=0.0, phase0=0.0):
    """Additive oscillator. freq is a number or a per-sample list; partials are
    (multiple, amplitude) pairs; vibrato is (rate Hz, depth as a ratio)."""
    out = [0.0] * count
    ph = phase0
    vr, vd = vibrato
    vstart = n(vib_delay)
    fixed = not isinstance(freq, list)
    nyq = RATE * 0.45
    for i in range(count):
        f = freq if fixed else freq[i]
        if vd and i >= vstart:
            ramp = min(1.0, (i - vstart) / (0.15 * RATE))
            f *= 1.0 + vd * ramp * math.sin(TAU * vr * i / RATE)
        ph += f / RATE
        if ph > 1e6:
            ph -= int(ph)
        s = 0.0
        for mult, amp in partials:
            if f * mult < nyq:
                s += amp * math.sin(TAU * mult * ph)
        out[i] = s
    return out


def sweep(count, f0, f1, curve=1.0):
    """Per-sample frequency list going from f0 to f1 exponentially (curve shapes the timing)."""
    if count <= 1:
        return [f0] * count
    return [f0 * (f1 / f0) ** ((i / (count - 1)) ** curve) for i in range(count)]


def svf(sig, cutoff, q=0.707, mode="lp", circular=False, rate=RATE):
    """State-variable filter (trapezoidal form, stable at any cutoff). cutoff is a number or a
    per-sample list. With circular, the filter first runs over the signal once to warm up on
    its own end, so a looped signal stays continuous across the seam."""
    k = 1.0 / q
    fixed = not isinstance(cutoff, list)

    def coeffs(fc):
        g = math.tan(math.pi * min(max(fc, 10.0), rate * 0.45) / rate)
        a1 = 1.0 / (1.0 + g * (g + k))
        return a1, g * a1, g * g * a1

    if fixed:
        c = coeffs(cutoff)
    ic1 = ic2 = 0.0
    out = [0.0] * len(sig)
    for _pass in range(2 if circular else 1):
        for i, x in enumerate(sig):
            a1, a2, a3 = c if fixed else coeffs(cutoff[i])
            v3 = x - ic2
            v1 = a1 * ic1 + a2 * v3
            v2 = ic2 + a2 * ic1 + a3 * v3
            ic1 = 2.0 * v1 - ic1
            ic2 = 2.0 * v2 - ic2
            if mode == "lp":
                out[i] = v2
            elif mode == "bp":
                out[i] = v1
            else:
                out[i] = x - k * v1 - v2
    return out


def dc_block(sig, fc=15.0):
    r = math.exp(-TAU * fc / RATE)
    out = [0.0] * len(sig)
    px = py = 0.0
    for i, x in enumerate(sig):
        py = x - px + r * py
        px = x
        out[i] = py
    return out


def fade(sig, fin=0.003, fout=0.012):
    size = len(sig)
    a = min(size // 4, max(1, n(fin)))
    b = min(size // 4, max(1, n(fout)))
    for i in range(a):
        sig[i] *= 0.5 - 0.5 * math.cos(math.pi * i / a)
    for j in range(b):
        sig[size - 1 - j] *= 0.5 - 0.5 * math.cos(math.pi * j / b)
    sig[-1] = 0.0
    return sig


def finish(sig, loop=False):
    """DC removal, fades (one-shots only) and normalisation to PEAK."""
    if loop:
        mean = sum(sig) / len(sig)
        sig = [x - mean for x in sig]
    else:
        sig = fade(dc_block(sig))
    peak = max(abs(x) for x in sig) or 1.0
    return [x * PEAK / peak for x in sig]


def write_wav(path, sig, doubled=False, loop=False):
    """Writes the signal as 16-bit mono at RATE, or at twice RATE with `doubled` (each gap filled
    half-way; a loop's last gap reaches back to its start). The game's mixer runs at twice RATE:
    a long clip written at its rate loads without being resampled at every start."""
    if doubled:
        out = []
        for i, x in enumerate(sig):
            nxt = sig[i + 1] if i + 1 < len(sig) else (sig[0] if loop else x)
            out += [x, 0.5 * (x + nxt)]
        sig = out
    frames = bytearray()
    for x in sig:
        frames += struct.pack("<h", max(-32767, min(32767, int(round(x * 32767.0)))))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(2 * RATE if doubled else RATE)
        w.writeframes(bytes(frames))


def read_wav(path):
    """Reads a PCM WAV of any common layout as mono floats, plus its rate."""
    with wave.open(path, "rb") as w:
        ch, width, rate, count = w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes()
        raw = w.readframes(count)
    if width == 1:
        vals = [(b - 128) / 128.0 for b in raw]
    elif width == 2:
        vals = [v / 32768.0 for v in struct.unpack("<%dh" % (len(raw) // 2), raw)]
    elif width == 3:
        vals = []
        for i in range(0, len(raw), 3):
            v = raw[i] | (raw[i + 1] << 8) | (raw[i + 2] << 16)
            vals.append((v - (1 << 24) if v & 0x800000 else v) / 8388608.0)
    elif width == 4:
        vals = [v / 2147483648.0 for v in struct.unpack("<%di" % (len(raw) // 4), raw)]
    else:
        raise ValueError("unsupported sample width %d in %s" % (width, path))
    if ch > 1:
        vals = [sum(vals[i:i + ch]) / ch for i in range(0, len(vals) - ch + 1, ch)]
    return vals, rate


def resample(sig, src_rate):
    """Linear-interpolation resampler to RATE, low-passed first when going down in rate."""
    if src_rate == RATE or not sig:
        return list(sig)
    if src_rate > RATE:
        # 4th-order Butterworth just under the new Nyquist frequency
        sig = svf(svf(sig, RATE * 0.45, 0.54, rate=src_rate), RATE * 0.45, 1.31, rate=src_rate)
    step = src_rate / RATE
    count = int(len(sig) / step)
    out = [0.0] * count
    last = len(sig) - 1
    for i in range(count):
        pos = i * step
        j = int(pos)
        t = pos - j
        out[i] = sig[j] * (1.0 - t) + sig[min(j + 1, last)] * t
    return out
