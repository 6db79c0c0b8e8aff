'use strict';
// KeyboardEvent.code, the key's place on the keyboard, as the PC keyboard's scan code (set 1).
// A grey key of the enhanced keyboard, sent after an E0h prefix, is 0xE0xx; Pause is 0xE11D.
// A code missing here is a key the PC lacks.
const PcScanCodes = (function () {
  const codes = {
    Escape: 0x01, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E, Tab: 0x0F,
    BracketLeft: 0x1A, BracketRight: 0x1B, Enter: 0x1C, ControlLeft: 0x1D,
    Semicolon: 0x27, Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A, Backslash: 0x2B,
    Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37,
    AltLeft: 0x38, Space: 0x39, CapsLock: 0x3A, NumLock: 0x45, ScrollLock: 0x46,
    Numpad7: 0x47, Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A,
    Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D, NumpadAdd: 0x4E,
    Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
    IntlBackslash: 0x56, F11: 0x57, F12: 0x58,
    NumpadEnter: 0xE01C, ControlRight: 0xE01D, NumpadDivide: 0xE035, AltRight: 0xE038,
    Home: 0xE047, ArrowUp: 0xE048, PageUp: 0xE049, ArrowLeft: 0xE04B, ArrowRight: 0xE04D,
    End: 0xE04F, ArrowDown: 0xE050, PageDown: 0xE051, Insert: 0xE052, Delete: 0xE053,
    MetaLeft: 0xE05B, MetaRight: 0xE05C, OSLeft: 0xE05B, OSRight: 0xE05C, // older Firefox
    ContextMenu: 0xE05D, Pause: 0xE11D,
  };
  // The rows of the main block: digits 1..0 from 02h, the letter rows from 10h, 1Eh and 2Ch.
  '1234567890'.split('').forEach((digit, i) => { codes['Digit' + digit] = 0x02 + i; });
  const rows = [['QWERTYUIOP', 0x10], ['ASDFGHJKL', 0x1E], ['ZXCVBNM', 0x2C]];
  for (const [letters, first] of rows)
    letters.split('').forEach((letter, i) => { codes['Key' + letter] = first + i; });
  for (let n = 1; n <= 10; n++)
    codes['F' + n] = 0x3A + n;
  return codes;
})();
