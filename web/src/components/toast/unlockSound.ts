import unlockSoundUrl from "./achievement.mp3?url";

// <audio> cannot play from the host's page scheme, so the sound goes through Web Audio: decoded
// once, and a new source per unlock so that quick unlocks overlap. Where Web Audio is missing or
// refuses, the promise rejects and the toast shows without its sound.
let audioContext: AudioContext | null = null;
let unlockSound: Promise<AudioBuffer> | null = null;

export async function playUnlockSound(): Promise<void> {
  const context = (audioContext ??= new AudioContext());
  unlockSound ??= fetch(unlockSoundUrl)
    .then((response) => response.arrayBuffer())
    .then((bytes) => context.decodeAudioData(bytes));
  const buffer = await unlockSound;
  const source = context.createBufferSource();
  source.buffer = buffer;
  source.connect(context.destination);
  source.start();
}
