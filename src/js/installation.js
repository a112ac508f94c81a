// The installation's settings: config.js (a classic script, so that an
// installation's config.json can replace its values without a rebuild)
// sets them before any module runs.

export const API_BASE_URL = globalThis.API_BASE_URL;
export const DOWNLOAD_URL = globalThis.DOWNLOAD_URL;
export const RESULTS_CHART_URL = globalThis.RESULTS_CHART_URL;
