// Settings shared by the pages. An installation's config.json (in the
// program's configuration folder) replaces API_BASE_URL, DOWNLOAD_URL and
// RESULTS_CHART_URL without a rebuild; the host appends its values below.

// The operator's API server, without a trailing slash. The default is the
// local reference server that the run command starts.
var API_BASE_URL = "http://127.0.0.1:8765";
// The page "Update Now" opens.
var DOWNLOAD_URL = "http://127.0.0.1:8765/download";
// The results chart shown in the panel-chart page.
var RESULTS_CHART_URL = "http://127.0.0.1:8765/chart";
