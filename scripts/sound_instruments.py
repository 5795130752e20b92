"""Instruments for the music and jingles of scripts/make_sounds.py: each returns one note as a
list that ends at exact zero."""

from sound_dsp import *  # noqa: F401,F403

# ----------------------------------------------------------------------------------------------
# Instruments. Each returns one note as a list that ends at exact zero. Pure-tone notes are
# cached because the music repeats them many times.

_cache = {}


def cached(fn):
    def wrapper(*args):
        key = (fn.__name__,) + args
        if key not in _cache:
            _cache[key] = fn(*args)
        return _cache[key]
    return wrapper


@cached
def pluck(m, dur, bright=0.5):
    f = midi(m)
    count = n(dur)
    parts = [(k, (1.0 / k) * bright ** (k - 1)) for k in range(1, 7)]
    out = [0.0] * count
    for k, amp in parts:
        if f * k > RATE * 0.45:
            continue
        decay = math.exp(-(3.0 + 2.5 * k) / RATE)
        v = amp
        w = TAU * f * k / RATE
        for i in range(count):
            out[i] += v * math.sin(w * i)
            v *= decay
    a = n(0.003)
    for i in range(min(a, count)):
        out[i] *= i / a
    return end_ramp(out, 0.02)


@cached
def epiano(m, dur):
    f = midi(m)
    count = n(dur)
    tone = osc(count, f, ((1, 1.0), (2, 0.25), (3, 0.06), (7, 0.02)))
    env = env_exp(count, 0.9, 0.006)
    return end_ramp(mul(tone, env), 0.05)


@cached
def pad(m, dur):
    f = midi(m)
    count = n(dur)
    tri = ((1, 1.0), (3, 1.0 / 9), (5, 1.0 / 25), (2, 0.15))
    tone = add(*(osc(count, f * d, tri, phase0=p) for d, p in ((1.0, 0.0), (1.004, 0.3), (0.996, 0.7))))
    env = env_adsr(count, 0.5, 0.5, 0.8, 0.8)
    return mul(tone, env)


@cached
def bass_soft(m, dur):
    count = n(dur)
    tone = osc(count, midi(m), ((1, 1.0), (2, 0.3), (3, 0.08)))
    return mul(tone, env_adsr(count, 0.012, 0.3, 0.6, 0.06))


@cached
def bass_saw(m, dur):
    count = n(dur)
    tone = osc(count, midi(m), tuple((k, (1.0 / k) * math.exp(-0.25 * k)) for k in range(1, 12)))
    return mul(tone, env_adsr(count, 0.004, 0.08, 0.55, 0.02))


@cached
def lead(m, dur):
    count = n(dur)
    tone = osc(count, midi(m), ((1, 1.0), (2, 0.2), (3, 0.3), (5, 0.12), (7, 0.05)),
               vibrato=(5.5, 0.006), vib_delay=0.12)
    return mul(tone, env_adsr(count, 0.008, 0.1, 0.7, 0.04))


@cached
def stab(m, dur):
    count = n(dur)
    tone = osc(count, midi(m), tuple((k, 1.0 / k) for k in range(1, 8)))
    tone = svf(tone, 2500.0, 0.8)
    return mul(tone, env_adsr(count, 0.003, 0.08, 0.3, 0.03))


@cached
def brass(m, dur, vib=0.005):
    """Brass-like: upper harmonics swell with loudness, vibrato after the attack."""
    f = midi(m)
    count = n(dur)
    env = env_adsr(count, 0.03, 0.1, 0.85, min(0.12, dur * 0.4))
    out = [0.0] * count
    ph = 0.0
    vstart = n(0.15)
    for i in range(count):
        fi = f
        if i > vstart:
            fi *= 1.0 + vib * min(1.0, (i - vstart) / (0.2 * RATE)) * math.sin(TAU * 5.5 * i / RATE)
        ph += fi / RATE
        e = env[i]
        s = 0.0
        for k in range(1, 9):
            if fi * k < RATE * 0.45:
                s += (1.0 / k) * e ** (1.0 + 0.35 * (k - 1)) * math.sin(TAU * k * ph)
        out[i] = s
    return out


@cached
def bell(freq, dur, tau=0.6):
    count = n(dur)
    out = [0.0] * count
    for ratio, amp, t in ((1.0, 1.0, 1.0), (2.0, 0.4, 0.7), (2.76, 0.3, 0.45), (4.07, 0.18, 0.3),
                          (5.4, 0.1, 0.2)):
        f = freq * ratio
        if f > RATE * 0.45:
            continue
        decay = math.exp(-1.0 / (tau * t * RATE))
        w = TAU * f / RATE
        v = amp
        for i in range(count):
            out[i] += v * math.sin(w * i)
            v *= decay
    a = n(0.002)
    for i in range(a):
        out[i] *= i / a
    return end_ramp(out, 0.03)


@cached
def kick(dur=0.3):
    count = n(dur)
    tone = osc(count, sweep(n(0.12), 150.0, 45.0, 0.5) + [45.0] * (count - n(0.12)))
    return end_ramp(mul(tone, env_exp(count, 0.11, 0.001)), 0.02)


def snare(rng, dur=0.2):
    count = n(dur)
    body = mul(osc(count, 190.0, ((1, 1.0), (2, 0.3))), env_exp(count, 0.04, 0.001))
    hiss = mul(svf(noise(count, rng), 2500.0, 0.9, "bp"), env_exp(count, 0.06, 0.001))
    return end_ramp(add(scale(body, 0.5), scale(hiss, 1.2)), 0.02)


def hat(rng, dur=0.05, tau=0.012):
    count = n(dur)
    hiss = svf(noise(count, rng), 7000.0, 0.8, "hp")
    return end_ramp(mul(hiss, env_exp(count, tau, 0.0005)), 0.008)
