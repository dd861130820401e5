#!/usr/bin/env python3
"""Writes the motion detector's alert sound: a short two-note chime, 16-bit mono WAV.

Run from the repository root: python3 scripts/make-alert-sound.py src/sound/detected.wav
"""
import math
import struct
import sys
import wave

RATE = 22050
LENGTH_S = 0.55
# Two bell-like notes, the second starting a little later; each has a quieter overtone.
NOTES = [(1318.5, 0.00), (1760.0, 0.11)]


def sample(t):
    value = 0.0
    for frequency, start in NOTES:
        if t < start:
            continue
        u = t - start
        attack = min(1.0, u / 0.004)
        decay = math.exp(-u * 7.0)
        value += attack * decay * (math.sin(2 * math.pi * frequency * u)
                                   + 0.3 * math.sin(2 * math.pi * 2.76 * frequency * u) * math.exp(-u * 12.0))
    # Fade out the last 20 ms so the sound ends without a click.
    tail = LENGTH_S - t
    if tail < 0.02:
        value *= tail / 0.02
    return value * 0.38


def main(path):
    frames = bytearray()
    for i in range(int(RATE * LENGTH_S)):
        v = max(-1.0, min(1.0, sample(i / RATE)))
        frames += struct.pack('<h', int(v * 32767))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'src/sound/detected.wav')
