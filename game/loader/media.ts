import { PictureDecoder } from "./pictureDecoder";

// The game uses a handful of tints; the bound only guards against a module that animates one.
const maxTintedPictures = 64;

/**
 * The module's pictures and sounds, decoded by the browser: PNG as image bitmaps, Ogg Vorbis through
 * Web Audio. Keyed by the module's asset ids and playback ids.
 */
export class Media {
  // Made with the first sound decoded: starting the audio output takes a core for a while, and the
  // first frame does not wait for it.
  private context: AudioContext | null = null;
  private readonly pictures = new PictureDecoder();
  private readonly images = new Map<number, ImageBitmap>();
  private readonly decodingImages = new Set<number>();
  private readonly tinted = new Map<string, OffscreenCanvas>();
  private readonly sounds = new Map<number, AudioBuffer>();
  private readonly playing = new Map<number, AudioBufferSourceNode>();

  private soundsMayDecode!: () => void;
  // Sounds are decoded once the first frame is on screen: the pictures come first.
  private readonly soundsHeld = new Promise<void>((release) => (this.soundsMayDecode = release));

  async decodeImage(id: number, png: Uint8Array<ArrayBuffer>): Promise<ImageBitmap> {
    this.decodingImages.add(id);
    try {
      const bitmap = await this.pictures.decode(png);
      this.images.set(id, bitmap);
      return bitmap;
    } finally {
      this.decodingImages.delete(id);
    }
  }

  /** Whether the picture for an asset id is still being decoded (not decoded, not failed). */
  decoding(id: number): boolean {
    return this.decodingImages.has(id);
  }

  /** Lets the sounds asked for so far, and every later one, be decoded. */
  releaseSounds() {
    this.soundsMayDecode();
  }

  async decodeSound(id: number, ogg: Uint8Array<ArrayBuffer>): Promise<AudioBuffer> {
    await this.soundsHeld;
    const buffer = await this.audio().decodeAudioData(ogg.buffer);
    this.sounds.set(id, buffer);
    return buffer;
  }

  /** Starts a sound; `ended` is told when a playback that was not stopped runs out. */
  play(playback: number, sound: number, volume: number, looping: boolean, ended: () => void) {
    const audio = this.audio();
    const source = audio.createBufferSource();
    source.buffer = this.sounds.get(sound) ?? null;
    source.loop = looping;
    const gain = audio.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(audio.destination);
    source.onended = () => {
      if (this.playing.delete(playback)) ended();
    };
    this.playing.set(playback, source);
    source.start();
  }

  stop(playback: number) {
    const source = this.playing.get(playback);
    this.playing.delete(playback);
    source?.stop();
  }

  /** Sounds wait for a user gesture in some browsers: every key is one. */
  wake() {
    if (this.context?.state === "suspended") void this.context.resume();
  }

  private audio(): AudioContext {
    this.context ??= new AudioContext();
    return this.context;
  }

  /**
   * The picture for an asset id multiplied by a tint (linear RGB), or undefined while it is not
   * decoded. Sprites are mostly untinted; a coloured tint is painted once and cached.
   */
  picture(id: number, r: number, g: number, b: number): CanvasImageSource | undefined {
    const bitmap = this.images.get(id);
    if (!bitmap || (r === 1 && g === 1 && b === 1)) return bitmap;
    const key = `${id} ${r} ${g} ${b}`;
    let surface = this.tinted.get(key);
    if (!surface) {
      if (this.tinted.size >= maxTintedPictures) this.tinted.clear();
      surface = new OffscreenCanvas(bitmap.width, bitmap.height);
      const paint = surface.getContext("2d")!;
      paint.drawImage(bitmap, 0, 0);
      paint.globalCompositeOperation = "multiply";
      paint.fillStyle = `rgb(${srgb(r)}, ${srgb(g)}, ${srgb(b)})`;
      paint.fillRect(0, 0, bitmap.width, bitmap.height);
      paint.globalCompositeOperation = "destination-in";
      paint.drawImage(bitmap, 0, 0);
      this.tinted.set(key, surface);
    }
    return surface;
  }
}

/** Colours arrive in linear RGB; the canvas works in sRGB. */
export function srgb(linear: number): number {
  const c = Math.min(Math.max(linear, 0), 1);
  const encoded = c <= 0.0031308 ? 12.92 * c : 1.055 * c ** (1 / 2.4) - 0.055;
  return Math.round(encoded * 255);
}
