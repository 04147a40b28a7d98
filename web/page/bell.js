// The bell: one audio context for the page, made at the first bell; a page that cannot sound goes on
// silent. A tone that cannot play (a suspended or failed audio device) never ends by itself: the next
// bell ends it, so that bells never pile up.
function createBell() {
  let audio = null;
  let bellTone = null;  // the tone of the last bell, until it ends

  function endTone(tone) {
    tone.onended = null;
    try {
      tone.stop();
    } catch (error) {
      // Stopped already.
    }
    tone.disconnect();
    if (bellTone === tone) bellTone = null;
  }

  function ring() {
    try {
      if (audio === null) audio = new AudioContext();
      if (audio.state === 'suspended') audio.resume().catch(() => {});
      const tone = audio.createOscillator();
      const volume = audio.createGain();
      tone.type = 'square';
      tone.frequency.value = 800;
      volume.gain.value = 0.05;
      tone.connect(volume).connect(audio.destination);
      if (bellTone !== null) endTone(bellTone);
      bellTone = tone;
      tone.onended = () => endTone(tone);
      tone.start();
      tone.stop(audio.currentTime + 0.15);
    } catch (error) {
      // A page without sound still runs.
    }
  }

  return {ring};
}
