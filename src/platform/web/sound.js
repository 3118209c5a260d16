// The game's speaker on the page: square-wave tones through Web Audio.
//
// Browsers start sound only after a gesture of the player. The audio context is made at once
// (making it takes tens of milliseconds, too long for a key press) and waits; the first key,
// click or tap allows it to run (allow()). It runs only while a tone sounds: a running context
// streams silence from its audio threads, waking the processor hundreds of times a second.

// The window's square wave peaks at 4000 of 32767.
const kToneGain = 4000 / 32767;
// Tones from here up are not heard, but the game still waits for them (the menu's 32766 Hz).
const kInaudibleHertz = 20000;

export function createSound() {
  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  let audio = null;
  let allowed = false;
  let tonesSounding = 0;
  let muted = false;
  try {
    audio = AudioContextClass ? new AudioContextClass() : null;
  } catch (error) {
    audio = null;
  }

  function suspendWhenSilent() {
    if (audio && tonesSounding === 0 && audio.state === 'running') {
      // A tone that started while the context went to rest wakes it again.
      audio.suspend().then(() => tonesSounding > 0 && audio.resume(), () => {}).catch(() => {});
    }
  }

  // The first gesture: the context runs once, which is what browsers ask before it may run
  // later without one, and rests again unless a tone started meanwhile.
  function allow() {
    if (audio && !allowed) {
      allowed = true;
      audio.resume().then(suspendWhenSilent, () => {});
    }
  }
  document.addEventListener('pointerdown', allow);
  document.addEventListener('keydown', allow);

  function tone(frequencyHertz, durationSeconds) {
    if (!audio || !allowed || muted || audio.state === 'closed' || !(frequencyHertz > 0) ||
        frequencyHertz >= kInaudibleHertz || !(durationSeconds > 0)) {
      return;
    }
    // A tone asked for while the context wakes plays as soon as it runs.
    if (audio.state !== 'running') {
      audio.resume().catch(() => {});
    }
    const oscillator = audio.createOscillator();
    oscillator.type = 'square';
    oscillator.frequency.value = frequencyHertz;
    const gain = audio.createGain();
    gain.gain.value = kToneGain;
    oscillator.connect(gain).connect(audio.destination);
    ++tonesSounding;
    oscillator.onended = () => {
      --tonesSounding;
      suspendWhenSilent();
    };
    const start = audio.currentTime;
    oscillator.start(start);
    oscillator.stop(start + durationSeconds);
  }

  return {
    allow,
    tone,
    mute(on) {
      muted = on;
    },
  };
}
