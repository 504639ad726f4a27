// The greatest seed the engine gives the page (gildmere_max_seed), as the
// pure log modules are handed it; the browser tests check the page's
// limit is the engine's.
export const LIMITS = Object.freeze({ mostSeed: 4294967295 });
