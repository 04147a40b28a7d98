// The page on a phone, played with taps alone: the on-screen keys are found as buttons by their
// accessible names in the browser's accessibility tree, and tapped as a finger does (touch events at
// their middle). The whole walk (title, pictures, menu, a chapter, a hint, the next problem, the menu,
// the end, start again, the break key) is done that way, the screen read through the page's hook; the
// phone's own keyboard is not brought up by any of those taps, nor by a tap on the screen itself, but
// only by the "Keyboard" button.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Browser, kGuardMs } from './lib/chromium.mjs';
import { pictureCells, screenBox, screenText } from './lib/viewer_page.mjs';
import { openViewerAs, profileNamed } from './lib/profiles.mjs';
import { buttonCentre, kKeyboardShown, tap, tapAt } from './lib/touch.mjs';

const kKeyNames = ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'Enter', 'Backspace', 'Esc', 'H', 'N', 'P',
  'C', 'X', 'Ctrl+C'];

let browser;
before(async () => { browser = await Browser.launch(); });
after(async () => { await browser?.close(); });

// Every tap of the walk changes the screen (a key echoed, erased, or a new screen) or ends the
// program: the screen once it has changed from `before` and the program waits again.
function changed(page, before) {
  return page.evaluate(`new Promise((resolve, reject) => {
    const before = ${JSON.stringify(before.cells)};
    const deadline = performance.now() + ${kGuardMs - 5000};
    const check = () => window.hintview.settled().then((screen) => {
      if (screen.ended !== ${before.ended} || screen.cells.some((byte, i) => byte !== before[i])) resolve(screen);
      else if (performance.now() > deadline) reject(new Error('the screen did not change'));
      else requestAnimationFrame(check);
    });
    check();
  })`);
}

async function tapAndSettle(page, name) {
  const before = await page.screen();
  await tap(page, name);
  const screen = await changed(page, before);
  assert.equal(await page.evaluate(kKeyboardShown), false,
    `after a tap on "${name}" the focus is on a text field that brings up the phone's keyboard`);
  return screen;
}

const kMenuHeading = 'This is the Embers over Velmard hint section.';
const kFirstProblem = 'Every path in the Thornwood leads me back to the same clearing. Help!';
const kSecondProblem = "How do I find Mother Yarrow's hut? It isn't where Odo said it was.";
const rowAfter = (screen, line) => {
  const text = screenText(screen.cells);
  return text[text.lastIndexOf(line) + 1];
};
const showsTitle = (screen) => screenText(screen.cells).some((row) => row.includes('Quorvel Service for Embers over Velmard'));

const kWalk = [
  { name: 'the first picture', taps: ['Enter'], check: (s) => assert.deepEqual(s.cells, pictureCells('brisel.bsv')) },
  { name: 'the second picture', taps: ['X'], check: (s) => assert.deepEqual(s.cells, pictureCells('velmard.bsv')) },
  { name: 'the menu', taps: ['Enter'], check: (s) => assert.ok(screenText(s.cells).includes(kMenuHeading)) },
  // Esc erases the line and Backspace a digit, so the chapter is the third.
  { name: 'a chapter', taps: ['9', '9', 'Esc', '5', 'Backspace', '3', 'Enter'],
    check: (s) => assert.equal(rowAfter(s, 'Problem:'), kFirstProblem) },
  { name: 'its hint', taps: ['H', 'Enter'], check: (s) => assert.match(rowAfter(s, 'Hint:'), /^The {2}wood is {2}not random;/) },
  { name: 'the next problem', taps: ['N', 'Enter'], check: (s) => assert.equal(rowAfter(s, 'Problem:'), kSecondProblem) },
  { name: 'the previous problem', taps: ['P', 'Enter'], check: (s) => assert.equal(rowAfter(s, 'Problem:'), kFirstProblem) },
  { name: 'the menu again', taps: ['C', 'Enter'], check: (s) => assert.ok(screenText(s.cells).includes(kMenuHeading)) },
  { name: 'the end', taps: ['X', 'Enter'], check: (s) => assert.deepEqual([s.ended, s.exitStatus], [true, 0]) },
  { name: 'started again', taps: ['Start again'], check: (s) => assert.ok(!s.ended && showsTitle(s), 'the title again') },
  { name: 'broken off', taps: ['Ctrl+C'], check: (s) => assert.equal(s.ended, true, 'the break key ends the program') },
];

for (const profileName of ['phone 390x844 at 3', 'phone 844x390 at 3']) {
  test(`the whole walk with taps alone at ${profileName}`, async (t) => {
    const page = await openViewerAs(browser, profileNamed(profileName));
    try {
      assert.ok(showsTitle(await page.screen()), 'the title screen first');
      await t.test('every on-screen key is a button in the window', async () => {
        for (const name of kKeyNames) await buttonCentre(page, name);
      });
      let failed = null;  // the steps after a failed one start from a screen they do not expect
      for (const step of kWalk) {
        await t.test(step.name, { skip: failed ? `after "${failed}" failed` : false }, async () => {
          failed = step.name;
          let screen;
          for (const name of step.taps) screen = await tapAndSettle(page, name);
          step.check(screen);
          failed = null;
        });
      }
      assert.deepEqual(page.errors, [], 'the page threw');
    } finally {
      await page.close();
    }
  });
}

// Taps as `tapping` does and resolves once the tap's click has gone all the way up to the window,
// past every listener of the page's below it.
async function tappedThrough(page, tapping) {
  await page.evaluate(`window.__tapClicked = new Promise((resolve) => {
    window.addEventListener('click', () => resolve(true), { once: true });
  }), true`);
  await tapping();
  await page.evaluate('window.__tapClicked');
}

for (const profileName of ['phone 390x844 at 3', 'phone 844x390 at 3']) {
  test(`at ${profileName} a tap on the screen leaves the phone's keyboard closed, a tap on "Keyboard" opens it`, async () => {
    const page = await openViewerAs(browser, profileNamed(profileName));
    try {
      for (const name of ['Enter', 'X', 'Enter']) await tapAndSettle(page, name);
      assert.ok(screenText((await page.screen()).cells).includes(kMenuHeading), 'the menu, waiting for a line');
      await page.evaluate('document.activeElement.blur()');
      const box = await screenBox(page);
      for (const [across, down] of [[0.5, 0.5], [0.1, 0.9]]) {
        await tappedThrough(page, () => tapAt(page, { x: box.left + box.width * across, y: box.top + box.height * down }));
        assert.equal(await page.evaluate(kKeyboardShown), false,
          `a tap on the screen at ${across}, ${down} of it focused a text field, which brings up the phone's keyboard`);
      }
      await tappedThrough(page, () => tap(page, 'Keyboard'));
      assert.equal(await page.evaluate(kKeyboardShown), true, 'the "Keyboard" button brings up the phone\'s keyboard');
      assert.deepEqual(page.errors, [], 'the page threw');
    } finally {
      await page.close();
    }
  });
}
