// Loading the game's WebAssembly. The page fetches and compiles grelvin.wasm itself, through
// the runtime's instantiateWasm hook, so that a request that never answers gives up after a
// bounded time, and any failure to load reaches the page as one call of onFailed: no blank page
// for good, no uncaught error, and no wording of the runtime's own.
//
//   const loading = createGameLoading({wasmUrl, limitMilliseconds, onFailed});
//   Module.instantiateWasm = loading.instantiateWasm;
//   loading.failed()   the game cannot be loaded for another reason (its script failed)
//   loading.settled    true once the game has loaded or failed to
export function createGameLoading({wasmUrl, limitMilliseconds, onFailed}) {
  let settled = false;
  const request = new AbortController();

  function failed() {
    if (settled) {
      return;
    }
    settled = true;
    clearTimeout(timer);
    request.abort();
    onFailed();
  }
  // From the start of the page: the game's script may be the request that never answers.
  const timer = setTimeout(failed, limitMilliseconds);

  function instantiateWasm(imports, receiveInstance) {
    fetch(wasmUrl, {credentials: 'same-origin', signal: request.signal})
        .then((response) => {
          if (!response.ok) {
            throw new Error('HTTP status ' + response.status);
          }
          return response.arrayBuffer();
        })
        .then((bytes) => WebAssembly.instantiate(bytes, imports))
        .then((result) => {
          if (settled) {
            return;  // too late: the page has already said the game could not be loaded
          }
          settled = true;
          clearTimeout(timer);
          receiveInstance(result.instance, result.module);
        }, failed);
    return {};  // the exports come later, through receiveInstance
  }

  return {
    instantiateWasm,
    failed,
    get settled() {
      return settled;
    },
  };
}
