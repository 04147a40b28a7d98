// What the sight of a screen does not wait for (the screen's text, the page's lines) is done in a
// task of its own once the next frame has been drawn: the jobs asked for before it, each once.
function createFrames() {
  // `job` in a task of its own, queued now: through the browser's task scheduler where it has one,
  // which hands the job over as it is, else as a message the page sends itself, which the browser
  // copies there and back.
  const postTask = (() => {
    if (window.scheduler && typeof window.scheduler.postTask === 'function') {
      return (job) => { window.scheduler.postTask(job); };
    }
    const channel = new MessageChannel();
    const jobs = [];
    channel.port1.onmessage = () => jobs.shift()();
    return (job) => {
      jobs.push(job);
      channel.port2.postMessage(null);
    };
  })();

  let laterJobs = null;
  function afterNextFrame(job) {
    if (laterJobs === null) {
      laterJobs = new Set();
      requestAnimationFrame(() => postTask(() => {
        const jobs = laterJobs;
        laterJobs = null;
        jobs.forEach((later) => later());
      }));
    }
    laterJobs.add(job);
  }

  return {afterNextFrame};
}
