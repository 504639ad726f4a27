// Put before the engine's loader: fetches and compiles the module itself, so
// that a failed download is reported (the stock loader leaves it unhandled)
// and the page's own error text says what went wrong. The page has no
// <link rel="preload"> for the module: WebKit never hands a preload to
// fetch() and downloads the module twice.
Module['instantiateWasm'] = function (imports, receiveInstance) {
  var response = fetch('gildmere.wasm', { credentials: 'same-origin' });
  var compiled = WebAssembly.instantiateStreaming
    ? WebAssembly.instantiateStreaming(response, imports)
    : response.then(function (r) { return r.arrayBuffer(); })
      .then(function (bytes) { return WebAssembly.instantiate(bytes, imports); });
  compiled.then(function (result) {
    receiveInstance(result.instance);
  }, function (reason) {
    try {
      abort(String(reason && reason.message || reason));
    } catch (aborted) {
      // abort() has reported it through Module.onAbort; nothing is left to do.
    }
  });
  return {};
};
