// The page's functions that the calculator calls (emcc --js-library). A save's record goes
// to the handler the page set on the module (storage.js); without one (the unit tests) the
// record is dropped, and the save answers nothing.
mergeInto(LibraryManager.library, {
  zorbix_page_save: function (path, record, size) {
    if (typeof Module['zorbixSave'] === 'function') {
      Module['zorbixSave'](UTF8ToString(path), HEAPU8.slice(record, record + size));
    }
  },
});
