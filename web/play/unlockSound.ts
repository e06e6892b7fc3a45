import unlockSoundUrl from "./achievement.mp3?url";

// <audio> cannot play from the host's page scheme, so the sound goes through Web Audio: decoded
// once, and a new source per unlock so that quick unlocks overlap.
let audioContext: AudioContext | null = null;
let unlockSound: Promise<AudioBuffer> | null = null;

export function playUnlockSound(): Promise<void> {
  const context = (audioContext ??= new AudioContext());
  unlockSound ??= fetch(unlockSoundUrl)
    .then((response) => response.arrayBuffer())
    .then((bytes) => context.decodeAudioData(bytes));
  return unlockSound.then((buffer) => {
    const source = context.createBufferSource();
    source.buffer = buffer;
    source.connect(context.destination);
    source.start();
  });
}
