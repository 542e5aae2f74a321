// Soft chimes, synthesised: each tone a sine through a gain that rises in
// 0.03 s and fades out exponentially. One audio context, made only from a
// person's click; without it the chimes stay silent.

type Tone = readonly [frequency: number, offset: number, length: number, peak: number];

export const chimes = {
  interval: [
    [659.25, 0, 1.4, 0.12],
    [987.77, 0.22, 1.8, 0.09],
  ],
  completion: [
    [523.25, 0, 2.2, 0.1],
    [659.25, 0.18, 2.2, 0.09],
    [783.99, 0.36, 2.4, 0.09],
    [1046.5, 0.6, 2.8, 0.07],
  ],
} as const satisfies Record<string, readonly Tone[]>;

export type Chime = keyof typeof chimes;

let audio: AudioContext | null = null;

/** Call from a click: makes the audio context once and wakes it when suspended. */
export function prepareAudio() {
  try {
    audio ??= new AudioContext();
    if (audio.state === "suspended") void audio.resume().catch(() => undefined);
  } catch {
    audio = null;
  }
}

export function playChime(chime: Chime) {
  const context = audio;
  if (!context) return;
  try {
    for (const [frequency, offset, length, peak] of chimes[chime]) {
      const at = context.currentTime + offset;
      const oscillator = context.createOscillator();
      oscillator.type = "sine";
      oscillator.frequency.value = frequency;
      const gain = context.createGain();
      gain.gain.setValueAtTime(0, at);
      gain.gain.linearRampToValueAtTime(peak, at + 0.03);
      gain.gain.exponentialRampToValueAtTime(0.0001, at + length);
      oscillator.connect(gain).connect(context.destination);
      oscillator.start(at);
      oscillator.stop(at + length + 0.05);
    }
  } catch {
    // A chime is a nicety; the timer goes on without it.
  }
}
