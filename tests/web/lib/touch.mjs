// A finger on a Chromium tab under touch emulation: the page's buttons found as a screen reader finds
// them, by their accessible names in the browser's accessibility tree (whatever text or symbol they
// show), and tapped as a finger does, with touch events, not clicks.
import assert from 'node:assert/strict';

// The middle of the one button named `name` that the accessibility tree shows, in CSS px; it must lie
// in the window.
export async function buttonCentre(page, name) {
  const { root } = await page.send('DOM.getDocument', { depth: 0 });
  const { nodes } = await page.send('Accessibility.queryAXTree', { nodeId: root.nodeId, accessibleName: name, role: 'button' });
  const shown = nodes.filter((node) => !node.ignored);
  assert.equal(shown.length, 1, `one button named "${name}", not ${shown.length}`);
  const { object } = await page.send('DOM.resolveNode', { backendNodeId: shown[0].backendDOMNodeId });
  const { result } = await page.send('Runtime.callFunctionOn', { objectId: object.objectId, returnByValue: true,
    functionDeclaration: `function () {
      const r = this.getBoundingClientRect();
      return { left: r.left, top: r.top, width: r.width, height: r.height, windowWidth: innerWidth, windowHeight: innerHeight };
    }` });
  const box = result.value;
  const [x, y] = [box.left + box.width / 2, box.top + box.height / 2];
  assert.ok(box.width > 0 && box.height > 0 && x >= 0 && y >= 0 && x < box.windowWidth && y < box.windowHeight,
    `the button "${name}" is in the window: ${JSON.stringify(box)}`);
  return { x, y };
}

// A tap at `point` ({x, y}, CSS px): a finger down and up.
export async function tapAt(page, point) {
  await page.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// A tap on the button named `name`.
export async function tap(page, name) {
  await tapAt(page, await buttonCentre(page, name));
}

// True when the focus is on a text field that makes a phone show its own keyboard.
export const kKeyboardShown = `(() => {
  const field = document.activeElement;
  const editable = field && (field.isContentEditable || ['TEXTAREA', 'INPUT'].includes(field.tagName));
  return Boolean(editable && field.inputMode !== 'none');
})()`;
