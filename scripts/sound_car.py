"""The player car's loops for scripts/make_sounds.py: the engine recorded at five revs (the game
crossfades neighbours as the revs change), the tyres squealing, and the wind at speed. Each loop
holds a whole number of every cycle in it, so its end runs straight into its start."""

import math

from sound_dsp import *  # noqa: F401,F403

# Firing pulses a second at each recording: idle, then up through the gears' range.
ENGINE_REVS = [30.0, 52.0, 80.0, 112.0, 150.0]


def engine_at(fire):
    """An engine firing `fire` times a second: uneven pulses of thump and exhaust noise over a hum,
    brighter and harsher as the revs rise."""
    def build(rng):
        pulses = max(8, int(round(fire * 1.2)))
        total = int(round(pulses / fire * RATE))
        out = [0.0] * total
        period = total / pulses
        uneven = (1.0, 0.84, 0.95, 0.78)
        rise = (fire - ENGINE_REVS[0]) / (ENGINE_REVS[-1] - ENGINE_REVS[0])
        body = 2.8 * fire + 20.0
        for p in range(pulses):
            c = n(min(0.05, 1.6 / fire))
            pulse = add(mul(osc(c, body), env_exp(c, 0.35 / fire + 0.002, 0.0008)),
                        scale(mul(osc(c, body * 2.0), env_exp(c, 0.18 / fire + 0.001, 0.0005)), 0.35),
                        scale(mul(svf(noise(c, rng), 700.0 + 1800.0 * rise, 0.8), env_exp(c, 0.12 / fire + 0.001, 0.0004)),
                              0.45 + 0.35 * rise))
            at = int(p * period + (rng.random() - 0.5) * 0.08 / fire * RATE)
            mix(out, end_ramp(pulse, 0.002), at, uneven[p % 4] * (0.9 + 0.2 * rng.random()), wrap=True)
        # The hum at the firing rate and its harmonics: whole cycles over the loop.
        cycles = pulses  # fire x length
        hum = [0.32 * math.sin(TAU * cycles * i / total) + 0.16 * math.sin(TAU * 2 * cycles * i / total + 0.7) +
               0.08 * rise * math.sin(TAU * 3 * cycles * i / total + 1.9) for i in range(total)]
        return svf(add(out, hum), 900.0 + 2600.0 * rise, 0.75, "lp", circular=True)
    return build


def make_tyre_squeal(rng):
    """Rubber scrubbing on asphalt: a wavering high whine over a hiss."""
    total = n(1.2)
    # The whine's pitch wanders with whole cycles of two slow wobbles, so the loop closes.
    freq = [980.0 + 120.0 * math.sin(TAU * 3 * i / total) + 60.0 * math.sin(TAU * 7 * i / total + 1.1)
            for i in range(total)]
    whine = osc(total, freq, ((1, 1.0), (2, 0.35), (3, 0.12)))
    grit = svf(svf(noise(total, rng), 1800.0, 0.9, "hp", circular=True), 5200.0, 0.7, "lp", circular=True)
    flutter = [0.75 + 0.25 * math.sin(TAU * 11 * i / total) for i in range(total)]
    return add(scale(mul(whine, flutter), 0.55), scale(grit, 0.4))


def make_wind(rng):
    """Air rushing past a fast car: a broad low roar with gusts."""
    total = n(3.0)
    roar = svf(svf(noise(total, rng), 180.0, 0.7, "hp", circular=True), 1100.0, 0.6, "lp", circular=True)
    hiss = svf(noise(total, rng), 2600.0, 0.8, "hp", circular=True)
    gust = [1.0 + 0.25 * math.sin(TAU * 2 * i / total) + 0.12 * math.sin(TAU * 5 * i / total + 0.6) for i in range(total)]
    return mul(add(scale(roar, 0.9), scale(hiss, 0.12)), gust)


# name -> (builder, is_loop)
CAR_CLIPS = {f"engine_rev_{k}": (engine_at(f), True) for k, f in enumerate(ENGINE_REVS)}
CAR_CLIPS.update({"tyre_squeal": (make_tyre_squeal, True), "wind": (make_wind, True)})
