// KeyboardEvent.code as PC scan codes (set 1): the table's entries against the IBM PC's
// keyboard chart, worked out by hand.
// Usage: node key_codes_test.mjs KEY_CODES_JS
import { readFileSync } from 'node:fs';
import { runInNewContext } from 'node:vm';

const table = runInNewContext(readFileSync(process.argv[2], 'utf8') + '\nPcScanCodes;');
const Chart = [
  ['Escape', 0x01], ['Digit1', 0x02], ['Digit9', 0x0A], ['Digit0', 0x0B], ['Minus', 0x0C],
  ['Backspace', 0x0E], ['Tab', 0x0F], ['KeyQ', 0x10], ['KeyP', 0x19], ['BracketRight', 0x1B],
  ['Enter', 0x1C], ['ControlLeft', 0x1D], ['KeyA', 0x1E], ['KeyL', 0x26], ['Quote', 0x28],
  ['Backquote', 0x29], ['ShiftLeft', 0x2A], ['Backslash', 0x2B], ['KeyZ', 0x2C],
  ['KeyM', 0x32], ['Slash', 0x35], ['ShiftRight', 0x36], ['AltLeft', 0x38], ['Space', 0x39],
  ['CapsLock', 0x3A], ['F1', 0x3B], ['F10', 0x44], ['NumLock', 0x45], ['ScrollLock', 0x46],
  ['Numpad7', 0x47], ['NumpadSubtract', 0x4A], ['Numpad5', 0x4C], ['NumpadAdd', 0x4E],
  ['Numpad0', 0x52], ['NumpadDecimal', 0x53], ['IntlBackslash', 0x56], ['F11', 0x57],
  ['F12', 0x58], ['NumpadEnter', 0xE01C], ['ControlRight', 0xE01D], ['NumpadDivide', 0xE035],
  ['AltRight', 0xE038], ['Home', 0xE047], ['ArrowUp', 0xE048], ['ArrowLeft', 0xE04B],
  ['ArrowDown', 0xE050], ['Delete', 0xE053], ['MetaLeft', 0xE05B], ['Pause', 0xE11D],
];
let failed = 0;
for (const [code, scan] of Chart) {
  if (table[code] !== scan) {
    failed++;
    console.log(`FAIL ${code}: ${table[code]}, want 0x${scan.toString(16)}`);
  }
}
// Two codes on one scan code would be two keys the PC cannot tell apart: only the old names of
// the Windows keys share theirs.
const seen = new Map();
for (const [code, scan] of Object.entries(table)) {
  if (seen.has(scan) && !/^OS/.test(code) && !/^OS/.test(seen.get(scan))) {
    failed++;
    console.log(`FAIL ${code} and ${seen.get(scan)} are both 0x${scan.toString(16)}`);
  }
  seen.set(scan, code);
}
console.log(failed === 0 ? `ok: ${Chart.length} codes, no two keys alike` : `${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
