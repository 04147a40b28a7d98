// What a page does while nobody touches it: the script-running events of a Chromium trace over a
// window of time, the main thread's task and script time from the performance metrics, and the
// timers, animation frames and idle callbacks the page's scripts hold pending (counted by wrappers installed before
// any of the page's own scripts runs). In a browser without Chromium's trace (Firefox, WebKitGTK) the
// wrappers' count of the callbacks that ran stands for it.

// Trace events that mean a script of the page ran: a timer fired, an animation frame ran, a task
// called into JavaScript, or an event reached a listener.
export const kScriptEvents = new Set(['TimerFire', 'FireAnimationFrame', 'FunctionCall', 'EventDispatch',
  'v8.callFunction', 'RunMicrotasks', 'EvaluateScript', 'v8.run', 'TimerInstall', 'RequestAnimationFrame']);

const kPendingCounter = `(() => {
  const pending = new Map();
  let ran = 0;
  const wrap = (set, clear, kind, once) => {
    const originalSet = window[set], originalClear = window[clear];
    window[set] = function (callback, ...rest) {
      let id;
      const wrapped = typeof callback === 'function'
        ? function (...args) { if (once) pending.delete(kind + id); ++ran; return callback.apply(this, args); }
        : callback;
      id = originalSet.call(window, wrapped, ...rest);
      pending.set(kind + id, kind + ' ' + ((callback && callback.name) || 'anonymous'));
      return id;
    };
    window[clear] = function (id) { pending.delete(kind + id); return originalClear.call(window, id); };
  };
  wrap('setTimeout', 'clearTimeout', 'timeout', true);
  wrap('setInterval', 'clearInterval', 'interval', false);
  wrap('requestAnimationFrame', 'cancelAnimationFrame', 'frame', true);
  wrap('requestIdleCallback', 'cancelIdleCallback', 'idle callback', true);
  Object.defineProperty(window, '__pendingTimers', { value: () => [...pending.values()] });
  Object.defineProperty(window, '__timerCallbacksRun', { value: () => ran });
})();`;

// Installs the counters of pending timers in every document the page opens from now on.
export async function countPendingTimers(page) {
  await page.addPreload(kPendingCounter);
}

export function pendingTimers(page) { return page.evaluate('window.__pendingTimers()'); }

async function metrics(page) {
  const { metrics: list } = await page.send('Performance.getMetrics');
  return Object.fromEntries(list.map(({ name, value }) => [name, value]));
}

// Watches the page, untouched, for `ms` milliseconds, from the first frame drawn after now: the script
// events of the trace by name (and the function called, where the trace names it), and the task and script seconds the metrics added.
export async function watchIdle(page, ms) {
  await page.send('Performance.enable');
  await page.drawn();
  const events = [];
  const collect = (message) => {
    if (message.method === 'Tracing.dataCollected' && message.sessionId === page.sessionId) {
      events.push(...message.params.value);
    }
  };
  page.browser.listeners.add(collect);
  try {
    await page.send('Tracing.start', { transferMode: 'ReportEvents',
      traceConfig: { includedCategories: ['devtools.timeline', 'v8', 'blink'] } });
    const before = await metrics(page);
    await new Promise((resolve) => setTimeout(resolve, ms));
    const afterwards = await metrics(page);
    const complete = page.browser.waitForEvent('Tracing.tracingComplete', { sessionId: page.sessionId });
    await page.send('Tracing.end');
    await complete;
    // A page session's trace holds the page's renderer only.
    const scriptEvents = {};
    for (const { name, args } of events) {
      if (!kScriptEvents.has(name)) continue;
      const what = args?.data?.functionName ? `${name} ${args.data.functionName}` : name;
      scriptEvents[what] = (scriptEvents[what] ?? 0) + 1;
    }
    return {
      scriptEvents,
      taskSeconds: afterwards.TaskDuration - before.TaskDuration,
      scriptSeconds: afterwards.ScriptDuration - before.ScriptDuration,
    };
  } finally {
    page.browser.listeners.delete(collect);
  }
}

// Asserts, through `assert`, that the page runs nothing for `ms` milliseconds and holds nothing pending.
export async function assertIdle(assert, page, where, ms = 3000) {
  if (typeof page.send !== 'function') {
    await assertIdleUntraced(assert, page, where, ms);
    return;
  }
  const idle = await watchIdle(page, ms);
  assert.deepEqual(idle.scriptEvents, {}, `script ran ${where}`);
  assert.equal(idle.scriptSeconds, 0, `script time ${where}`);
  assert.deepEqual(await pendingTimers(page), [], `timers pending ${where}`);
}

// The same without a trace: no timer, interval, animation frame or idle callback of the page's runs for
// `ms` milliseconds from the first frame drawn after now, and none is left pending.
async function assertIdleUntraced(assert, page, where, ms) {
  await page.drawn();
  const before = await page.evaluate('window.__timerCallbacksRun()');
  // The time watched, not a wait for something to happen.
  await new Promise((resolve) => setTimeout(resolve, ms));
  const ran = await page.evaluate('window.__timerCallbacksRun()') - before;
  assert.equal(ran, 0, `timer or animation frame callbacks ran ${where}`);
  assert.deepEqual(await pendingTimers(page), [], `timers pending ${where}`);
}
