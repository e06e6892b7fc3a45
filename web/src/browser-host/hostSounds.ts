/**
 * The desktop host's own two sounds, played through Web Audio: the looping music that `home`
 * starts (gain 0.2) and the laugh of `not_connected` (gain 0.3). Browsers keep audio suspended
 * until the user's first gesture on the page, so the music starts then, once per document; a
 * laugh that cannot be heard right away is dropped rather than played late.
 */
export const soundFiles = {
  music: "/browser-host/bg.mp3",
  laugh: "/browser-host/laugh.mp3",
} as const;
export const musicGain = 0.2;
export const laughGain = 0.3;

type Sound = keyof typeof soundFiles;
const gestures = ["pointerdown", "keydown"] as const;

export class HostSounds {
  private context: AudioContext | null = null;
  private readonly decoded = new Map<Sound, Promise<AudioBuffer>>();
  private musicStarted = false;

  constructor(
    private readonly target: Window,
    private readonly createContext: () => AudioContext = () => new AudioContext(),
  ) {}

  startMusic(): void {
    if (this.musicStarted) return;
    this.musicStarted = true;
    const context = this.audio();
    if (context.state === "running") {
      this.play("music", true);
      return;
    }
    const onGesture = () => {
      for (const gesture of gestures) this.target.removeEventListener(gesture, onGesture, true);
      context.resume().then(() => this.play("music", true), report);
    };
    for (const gesture of gestures) this.target.addEventListener(gesture, onGesture, true);
  }

  playLaugh(): void {
    if (this.audio().state === "running") this.play("laugh", false);
  }

  private audio(): AudioContext {
    this.context ??= this.createContext();
    return this.context;
  }

  private play(sound: Sound, loop: boolean): void {
    const context = this.audio();
    let buffer = this.decoded.get(sound);
    if (!buffer) {
      buffer = this.target
        .fetch(soundFiles[sound])
        .then((response) => {
          if (!response.ok) throw new Error(`${soundFiles[sound]} answered ${response.status}`);
          return response.arrayBuffer();
        })
        .then((bytes) => context.decodeAudioData(bytes));
      this.decoded.set(sound, buffer);
    }
    buffer.then((decoded) => {
      const source = context.createBufferSource();
      source.buffer = decoded;
      source.loop = loop;
      const gain = context.createGain();
      gain.gain.value = sound === "music" ? musicGain : laughGain;
      source.connect(gain).connect(context.destination);
      source.start();
    }, report);
  }
}

// A sound that cannot play stays silent; the page goes on.
function report(error: unknown): void {
  console.error(error instanceof Error ? error.message : String(error));
}
