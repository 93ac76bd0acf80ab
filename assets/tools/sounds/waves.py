#!/usr/bin/python3
"""Makes the four wave files: the swim splash and the three voice clips.

  oyogu.wav   one swimming stroke: a slap, spray, a wash and a few bubbles
  warai0.wav  a child's laugh, sung by a small formant synthesizer
  warai1.wav  the seashore: waves on the sand, gulls, children far away
  warai2.wav  "あんまり もぐりすぎちゃ だめだよ" in a child's voice

Everything but the speech is synthesized here with numpy; the speech comes
from espeak-ng's Japanese voice, which sox resamples and shifts up (pitch and
formants together, so an adult voice turns into a child's). Random numbers
come from fixed seeds, so each run makes the same files.

All four are 16-bit mono at 44.1 kHz, start and end on silence with short
fades, and are levelled to the same loudness (the splash a little under the
clips, since it repeats for as long as the user drags).

Usage: waves.py OUTPUT_DIR
"""

import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

RATE = 44100
CLIP_LOUDNESS = -20.0    # dBFS, gated loudness of the three clips
SPLASH_LOUDNESS = -23.0  # the splash sits a little under them
PEAK_LIMIT = -1.0        # dBFS


# ---------------------------------------------------------------------------
# Building blocks


def seconds(n):
    return np.arange(n) / RATE


def silence(duration):
    return np.zeros(int(round(duration * RATE)))


def place(out, sound, at):
    """Adds sound into out starting at time at (seconds), cut at out's end."""
    i = int(round(at * RATE))
    n = min(len(sound), len(out) - i)
    if n > 0:
        out[i:i + n] += sound[:n]


def spectral_filter(x, gain):
    """Filters x by a zero-phase gain given as a function of frequency (Hz)."""
    n = len(x)
    size = 1 << (2 * n - 1).bit_length()
    spectrum = np.fft.rfft(x, size)
    spectrum *= gain(np.fft.rfftfreq(size, 1 / RATE))
    return np.fft.irfft(spectrum, size)[:n]


def band(low, high, order=2):
    """A smooth band-pass gain: low and high corners, order x 6 dB per octave."""
    def gain(f):
        f = np.maximum(f, 1e-3)
        return 1 / np.sqrt((1 + (low / f) ** (2 * order)) * (1 + (f / high) ** (2 * order)))
    return gain


def shaped_noise(rng, duration, gain_at, frame=1024):
    """White noise whose spectrum changes over time: gain_at(t, freqs) gives
    the gain of the frame centred at time t. Overlap-add with a Hann window."""
    n = int(round(duration * RATE))
    hop = frame // 4
    x = rng.standard_normal(n + 2 * frame)
    window = np.hanning(frame)
    freqs = np.fft.rfftfreq(frame, 1 / RATE)
    out = np.zeros_like(x)
    norm = np.zeros_like(x)
    for start in range(0, len(x) - frame, hop):
        t = (start + frame / 2 - frame) / RATE
        spectrum = np.fft.rfft(x[start:start + frame] * window) * gain_at(t, freqs)
        out[start:start + frame] += np.fft.irfft(spectrum, frame) * window
        norm[start:start + frame] += window ** 2
    out /= np.maximum(norm, 1e-9)
    return out[frame:frame + n]


def resonances(f, formants):
    """Gain at frequencies f of a cascade of resonators [(centre, bandwidth)],
    each 1 at DC and falling away above its centre."""
    g = np.ones_like(f, dtype=float)
    for centre, width in formants:
        g *= centre ** 2 / np.sqrt((centre ** 2 - f ** 2) ** 2 + (width * f) ** 2)
    return g


def reverb(x, decay, mix, rng, predelay=0.012):
    """A plain room: x plus x convolved with decaying noise (decay = RT60)."""
    n = int(decay * RATE)
    t = seconds(n)
    tail = rng.standard_normal(n) * np.exp(-6.9 * t / decay)
    tail = spectral_filter(tail, band(150, 5000, 1))
    tail = np.concatenate([np.zeros(int(predelay * RATE)), tail])
    tail /= np.sqrt(np.sum(tail ** 2))
    size = 1 << (len(x) + len(tail)).bit_length()
    wet = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(tail, size), size)[:len(x)]
    return x + mix * wet


def fade(x, fade_in, fade_out):
    """Raised-cosine fades so the sound starts and ends on zero."""
    x = x.copy()
    for length, at_start in ((fade_in, True), (fade_out, False)):
        n = max(2, int(length * RATE))
        ramp = 0.5 - 0.5 * np.cos(np.linspace(0, np.pi, n))
        if at_start:
            x[:n] *= ramp
        else:
            x[-n:] *= ramp[::-1]
    return x


def loudness(x):
    """Gated loudness in dBFS: the mean power of the 50 ms windows within 20 dB
    of the loudest, after weighting away the lows the ear hears less."""
    weighted = spectral_filter(x, lambda f: band(120, 1e9, 1)(f) * (1 + (f / 2500) ** 2) ** 0.25)
    w = int(0.05 * RATE)
    powers = np.array([np.mean(weighted[i:i + w] ** 2) for i in range(0, len(x) - w + 1, w // 2)])
    gated = powers[powers > powers.max() * 0.01]
    return 10 * np.log10(np.mean(gated))


def level(x, target):
    """Scales x to the target loudness, then softly limits any peak above
    PEAK_LIMIT (a smooth knee, so nothing is clipped flat)."""
    x = x * 10 ** ((target - loudness(x)) / 20)
    limit = 10 ** (PEAK_LIMIT / 20)
    knee = 0.7 * limit
    over = np.abs(x) > knee
    room = limit - knee
    x[over] = np.sign(x[over]) * (knee + room * np.tanh((np.abs(x[over]) - knee) / room))
    return x


def write_wav(path, x):
    pcm = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())


def read_wav(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2 or w.getframerate() != RATE:
            raise ValueError(f"{path}: expected 16-bit {RATE} Hz")
        data = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2")
        return data.reshape(-1, w.getnchannels()).mean(axis=1) / 32768


def speak(text, tmp, pitch=70, speed=135, cents=350, variant="f5"):
    """Japanese speech from espeak-ng, shifted up by cents with sox, at RATE,
    with the silence espeak leaves before and after trimmed away."""
    raw = os.path.join(tmp, "speech-raw.wav")
    shifted = os.path.join(tmp, "speech.wav")
    subprocess.run(["espeak-ng", "-v", f"ja+{variant}", "-p", str(pitch), "-s", str(speed),
                    "-w", raw, text], check=True)
    subprocess.run(["sox", "-R", raw, "-r", str(RATE), "-b", "16", shifted,
                    "pitch", str(cents), "rate", "-v", str(RATE)], check=True)
    x = read_wav(shifted)
    loud = np.nonzero(np.abs(x) > 0.02 * np.abs(x).max())[0]
    return x[max(0, loud[0] - 200):loud[-1] + 200]


# ---------------------------------------------------------------------------
# oyogu.wav: one stroke of a child swimming


def bubble(rng, f0, rise, decay):
    """A bubble's 'bloop': a sine that slides up as it dies away."""
    n = int(6 * decay * RATE)
    t = seconds(n)
    freq = f0 * (1 + rise * t / (6 * decay))
    x = np.sin(2 * np.pi * np.cumsum(freq) / RATE + rng.uniform(0, 2 * np.pi)) * np.exp(-t / decay)
    attack = np.minimum(1, t / 0.002)
    return x * attack


def splash():
    rng = np.random.default_rng(3)
    duration = 0.66
    out = silence(duration)
    n = len(out)
    t = seconds(n)

    # The hand meets the water: a short thump with a bright edge.
    slap = rng.standard_normal(n) * np.exp(-t / 0.018) * np.minimum(1, t / 0.002)
    out += 0.9 * spectral_filter(slap, band(150, 3500))

    # The wash of water thrown forward, darker as it falls back.
    bright = rng.standard_normal(n) * np.exp(-t / 0.09) * np.minimum(1, t / 0.01)
    dark = rng.standard_normal(n) * np.exp(-((t - 0.12) / 0.12) ** 2) * 0.8
    out += 0.6 * spectral_filter(bright, band(700, 6000))
    out += 0.5 * spectral_filter(dark, band(300, 2500))

    # Spray: many tiny grains, dense at first and thinning out.
    spray = np.zeros(n)
    when = 0.0
    while when < 0.5:
        when += rng.exponential(1 / (600 * np.exp(-when / 0.1) + 20))
        length = int(rng.uniform(0.001, 0.005) * RATE)
        grain = rng.standard_normal(length) * np.hanning(length)
        place(spray, grain * rng.uniform(0.2, 1.0) * np.exp(-when / 0.2), when)
    out += 0.5 * spectral_filter(spray, band(1500, 8000))

    # Bubbles and drops falling back.
    for _ in range(11):
        at = rng.uniform(0.04, 0.42)
        f0 = rng.uniform(450, 1300)
        place(out, 0.22 * np.exp(-at / 0.3) * bubble(rng, f0, rng.uniform(0.4, 1.2), rng.uniform(0.008, 0.022)), at)
    for _ in range(5):
        at = rng.uniform(0.2, 0.5)
        place(out, 0.08 * bubble(rng, rng.uniform(1600, 3200), 0.8, 0.006), at)

    out = fade(out, 0.003, 0.1)
    return level(out, SPLASH_LOUDNESS)


# ---------------------------------------------------------------------------
# warai0.wav: a child's laugh

# A child's /a/ (Hz, Hz) and the palatal glide of "きゃ" it starts from.
VOWEL_A = [(1000, 140), (1700, 180), (3300, 260), (4500, 360)]
GLIDE_Y = [(420, 110), (2900, 200), (3700, 280), (4800, 380)]
INHALE = [(1400, 300), (2600, 400), (3800, 500), (5000, 600)]


def vowel_envelope(f, formants):
    """The spectral envelope of a vowel as parallel formant peaks, each weaker
    than the one below, over a low shelf that keeps the fundamental. Works on
    arrays: formants[i] may hold one (centre, width) pair per sample."""
    g = 0.3 / (1 + (f / 700) ** 2)
    for i, weight in enumerate((1.0, 0.6, 0.25, 0.12)):
        centre, width = formants[..., i, 0], formants[..., i, 1]
        g = g + weight * width * f / np.sqrt((centre ** 2 - f ** 2) ** 2 + (width * f) ** 2)
    return g * np.clip((10000 - f) / 2000, 0, 1)


class Voice:
    """Control tracks for a formant voice: pitch, voicing, breath, formants.
    Syllables write into the tracks; render() turns them into sound."""

    def __init__(self, duration, rng):
        n = int(round(duration * RATE))
        self.rng = rng
        self.f0 = np.full(n, 400.0)
        self.voicing = np.zeros(n)
        self.breath = np.zeros(n)
        self.formants = np.array([VOWEL_A] * n, dtype=float)  # n x 4 x 2
        self.bursts = []

    def span(self, start, length):
        i = int(round(start * RATE))
        return slice(i, min(len(self.f0), i + int(round(length * RATE))))

    def syllable(self, start, aspirate, vowel, pitch, loud, onset=None, burst=False):
        """An optional breathy 'h' of aspirate seconds, then a vowel whose pitch
        glides through the points in pitch, loud as a peak level. With onset,
        the formants glide from onset to /a/ over the first 70 ms; with burst,
        a 'k' opens the syllable."""
        if burst:
            self.bursts.append((start, loud))
            start += 0.018
        h = self.span(start, aspirate + 0.02)
        nh = h.stop - h.start
        if aspirate:
            ramp = np.minimum(1, np.arange(nh) / (0.012 * RATE))
            tail = np.clip((h.stop - np.arange(h.start, h.stop)) / (0.03 * RATE), 0, 1)
            self.breath[h] += 0.55 * loud * ramp * tail
        v = self.span(start + aspirate, vowel)
        nv = v.stop - v.start
        x = np.linspace(0, 1, nv)
        self.f0[v] = np.interp(x, np.linspace(0, 1, len(pitch)), pitch)
        env = np.minimum(1, x * vowel / 0.025) * np.clip((1 - x) * vowel / 0.05, 0, 1)
        self.voicing[v] = np.maximum(self.voicing[v], loud * env * (1 - 0.25 * x))
        self.breath[v] += 0.12 * loud * env
        if onset is not None:
            g = np.clip(np.arange(nv) / (0.07 * RATE), 0, 1)[:, None, None]
            self.formants[v] = np.array(onset)[None] * (1 - g) + np.array(VOWEL_A)[None] * g

    def inhale(self, start, length, loud):
        s = self.span(start, length)
        x = np.linspace(0, np.pi, s.stop - s.start)
        self.breath[s] += loud * np.sin(x) ** 2
        self.formants[s] = INHALE

    def render(self):
        n = len(self.f0)
        rng = self.rng
        # A slow wander in pitch makes it sound alive.
        drift = spectral_filter(rng.standard_normal(n), band(0.1, 12, 2))
        f0 = self.f0 * (1 + 0.04 * drift / np.abs(drift).max())
        phase = 2 * np.pi * np.cumsum(f0) / RATE
        voice = np.zeros(n)
        for k in range(1, 40):
            fk = k * f0
            amp = k ** -0.8 * vowel_envelope(fk, self.formants)
            voice += amp * np.sin(k * phase)
        voice *= self.voicing

        # Breath noise through the same vocal tract, frame by frame.
        breath_track = self.breath
        formants = self.formants

        def tract(t, freqs):
            i = int(np.clip(t * RATE, 0, n - 1))
            return vowel_envelope(freqs, formants[i])

        breath = shaped_noise(rng, n / RATE, tract) * breath_track
        out = voice / np.abs(voice).max() + 0.35 * breath / max(np.abs(breath).max(), 1e-9)

        # The release of a 'k': a short, bright puff.
        for at, loud in self.bursts:
            m = int(0.014 * RATE)
            puff = rng.standard_normal(m) * np.exp(-seconds(m) / 0.004) * np.minimum(1, seconds(m) / 0.001)
            place(out, 0.5 * loud * spectral_filter(puff, band(1800, 5500, 3)), at)
        return out


def laugh():
    rng = np.random.default_rng(7)
    voice = Voice(2.45, rng)
    # "きゃはははっ" – a squeal, then quick 'ha's that fall in pitch.
    voice.syllable(0.01, 0.0, 0.16, [560, 680, 620], 1.0, onset=GLIDE_Y, burst=True)
    t = 0.20
    for pitch, loud in [(600, 0.95), (570, 0.9), (545, 0.8), (520, 0.65)]:
        voice.syllable(t, 0.045, 0.105, [pitch + 30, pitch, pitch - 50], loud)
        t += 0.165
    # A quick breath in, then "あははは、はぁ" lower and slower.
    voice.inhale(t + 0.02, 0.2, 0.12)
    t += 0.27
    voice.syllable(t, 0.0, 0.15, [500, 540, 480], 0.9)
    t += 0.19
    for pitch, loud in [(500, 0.85), (475, 0.75), (450, 0.65)]:
        voice.syllable(t, 0.05, 0.11, [pitch + 25, pitch, pitch - 45], loud)
        t += 0.175
    voice.syllable(t, 0.06, 0.3, [440, 430, 360], 0.55)

    x = voice.render()
    x = reverb(x, 0.35, 0.12, rng)
    x = fade(x, 0.005, 0.08)
    return level(x, CLIP_LOUDNESS)


# ---------------------------------------------------------------------------
# warai1.wav: the seashore


def wave_swell(t, crash, rise, ebb):
    """Loudness and brightness of one wave: it rises for rise seconds up to
    crash, breaks, and hisses back over ebb seconds."""
    before = np.clip((t - (crash - rise)) / rise, 0, 1) ** 2
    after = np.exp(-np.maximum(t - crash, 0) / (ebb / 3))
    amp = np.where(t < crash, 0.25 + 0.75 * before, after)
    amp *= np.clip((t - (crash - rise)) / 0.3, 0, 1)
    # The break opens up the top over a fifth of a second, then it dulls.
    breaking = np.clip((t - crash) / 0.2, 0, 1) * after
    bright = 400 + 1400 * before * (t < crash) + 1800 * after * (t >= crash) + 3000 * breaking
    return amp, bright


def gull(rng, length, top):
    """A gull's call: a harsh, nasal note that leaps up and slides down."""
    n = int(length * RATE)
    x = np.linspace(0, 1, n)
    f0 = top * (0.62 + 0.38 * np.minimum(1, x / 0.18)) * (1 - 0.32 * np.maximum(0, x - 0.3))
    f0 *= 1 + 0.015 * np.sin(2 * np.pi * 38 * seconds(n))
    phase = 2 * np.pi * np.cumsum(f0) / RATE
    call = np.zeros(n)
    for k in range(1, 12):
        fk = k * f0
        amp = k ** -0.5 * resonances(fk, [(2600, 900), (4200, 1200)]) * (fk < 12000)
        call += amp * np.sin(k * phase + rng.uniform(0, 2 * np.pi))
    rough = 1 + 0.35 * np.sin(2 * np.pi * 85 * seconds(n))
    env = np.minimum(1, x / 0.08) * np.clip((1 - x) / 0.35, 0, 1)
    return call * rough * env / np.abs(call).max()


def distant(x, rng, loud):
    """Far away across the beach: less top, some air around it."""
    x = spectral_filter(x, band(250, 3200, 1))
    x = reverb(x / np.abs(x).max(), 0.9, 0.6, rng, predelay=0.03)
    return loud * x


def seashore(tmp):
    rng = np.random.default_rng(11)
    duration = 4.6

    waves = [(0.95, 1.2, 1.9), (3.45, 1.6, 2.2)]

    def sea(t, freqs):
        gain = np.zeros_like(freqs)
        for crash, rise, ebb in waves:
            amp, bright = wave_swell(np.array([t]), crash, rise, ebb)
            gain += amp[0] * band(60, bright[0], 2)(freqs)
        return gain * (1 + (freqs / 400)) ** -0.5

    out = 0.9 * shaped_noise(rng, duration, sea)

    # Foam fizzing on the sand after each wave breaks.
    fizz = np.zeros_like(out)
    for crash, _, ebb in waves:
        when = crash
        while when < duration:
            when += rng.exponential(1 / 500)
            length = int(rng.uniform(0.0008, 0.003) * RATE)
            grain = rng.standard_normal(length) * np.hanning(length)
            swell = min(1, (when - crash) / 0.3) * np.exp(-(when - crash) / (ebb / 2))
            place(fizz, grain * rng.uniform(0.1, 1) * swell, when)
    out += 0.2 * spectral_filter(fizz, band(2500, 9000, 3))
    out /= np.abs(out).max()

    # Gulls overhead, one near and one further off.
    for at, length, top, loud in [(0.3, 0.26, 1500, 0.35), (0.62, 0.22, 1550, 0.3),
                                  (0.88, 0.3, 1450, 0.32), (2.55, 0.28, 1300, 0.18),
                                  (2.86, 0.25, 1350, 0.16)]:
        place(out, loud * reverb(gull(rng, length, top), 0.6, 0.3, rng), at)

    # Children playing further down the beach.
    place(out, distant(speak("わーい", tmp, pitch=90, speed=120, cents=500), rng, 0.22), 1.55)
    place(out, distant(speak("きゃー", tmp, pitch=99, speed=110, cents=550), rng, 0.16), 2.05)
    place(out, distant(speak("つめたーい", tmp, pitch=85, speed=130, cents=450), rng, 0.18), 3.05)

    out = fade(out, 0.25, 0.5)
    return level(out, CLIP_LOUDNESS)


# ---------------------------------------------------------------------------
# warai2.wav: a word of caution


def caution(tmp):
    rng = np.random.default_rng(13)
    x = speak("あんまり もぐりすぎちゃ だめだよ", tmp, pitch=70, speed=130, cents=350)
    # The shift lifts espeak's buzzy upper formants too far; soften the top.
    x = spectral_filter(x, band(90, 7500, 2))
    x = np.concatenate([silence(0.06), x, silence(0.25)])
    x = reverb(x, 0.4, 0.1, rng)
    x = fade(x, 0.01, 0.1)
    return level(x, CLIP_LOUDNESS)


def main():
    out = sys.argv[1]
    with tempfile.TemporaryDirectory() as tmp:
        for name, make in [("oyogu.wav", splash), ("warai0.wav", laugh),
                           ("warai1.wav", lambda: seashore(tmp)),
                           ("warai2.wav", lambda: caution(tmp))]:
            x = make()
            write_wav(os.path.join(out, name), x)
            print(f"{name}: {len(x) / RATE:.2f} s, loudness {loudness(x):.1f} dBFS, "
                  f"peak {20 * np.log10(np.abs(x).max()):.1f} dBFS")


if __name__ == "__main__":
    main()
