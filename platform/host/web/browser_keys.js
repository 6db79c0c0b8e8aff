'use strict';
// The browser's own shortcuts, which stay the browser's while the show plays and never reach the
// PC: reload, zoom, the developer tools, back and forward, find, print, the address bar, tabs
// and windows; and every key pressed with Meta (Command on a Mac, where the browser's shortcuts
// are). IsBrowserKey(event) says whether a KeyboardEvent is one of them.
const IsBrowserKey = (function () {
  const AnyModifiers = ['F5', 'F12', 'BrowserBack', 'BrowserForward', 'BrowserRefresh',
    'BrowserHome', 'BrowserSearch', 'BrowserFavorites', 'BrowserStop'];
  // As "Ctrl+Shift+Alt+code", the modifiers named in that order.
  const Shortcuts = [
    'F3', 'Shift+F3', 'F6', 'Shift+F6',
    'Ctrl+KeyR', 'Ctrl+Shift+KeyR',
    'Ctrl+Equal', 'Ctrl+Shift+Equal', 'Ctrl+Minus', 'Ctrl+Shift+Minus', 'Ctrl+Digit0',
    'Ctrl+NumpadAdd', 'Ctrl+NumpadSubtract', 'Ctrl+Numpad0',
    'Ctrl+Shift+KeyI', 'Ctrl+Shift+KeyJ', 'Ctrl+Shift+KeyC',
    'Alt+ArrowLeft', 'Alt+ArrowRight', 'Alt+Home',
    'Ctrl+KeyF', 'Ctrl+KeyG', 'Ctrl+Shift+KeyG', 'Ctrl+KeyP',
    'Ctrl+KeyL', 'Alt+KeyD',
    'Ctrl+KeyT', 'Ctrl+Shift+KeyT', 'Ctrl+KeyN', 'Ctrl+Shift+KeyN', 'Ctrl+KeyW', 'Ctrl+Shift+KeyW',
    'Ctrl+F4', 'Alt+F4', 'Ctrl+Tab', 'Ctrl+Shift+Tab', 'Ctrl+PageUp', 'Ctrl+PageDown',
    ...'123456789'.split('').map(digit => 'Ctrl+Digit' + digit),
  ];
  const any = new Set(AnyModifiers), shortcuts = new Set(Shortcuts);

  return function (event) {
    if (event.metaKey || any.has(event.code))
      return true;
    const held = (event.ctrlKey ? 'Ctrl+' : '') + (event.shiftKey ? 'Shift+' : '') +
      (event.altKey ? 'Alt+' : '');
    return shortcuts.has(held + event.code);
  };
})();
