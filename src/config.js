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

var LN_MODS = ["en", "marathi"];
var CURRENT_BET_LOCK = 10000;

// The chart catalogue: the strip's buttons in their first order. "file" is
// the chart's page under charts/ and the chart name of the bets it stores;
// two entries share id 18, and the strip keeps them in this order.
var CHART_LIST = [
    { id: 1, file: "search", label: "SEARCH", code: "" },
    { id: 2, file: "singlal", label: "SINGLE", code: "" },
    { id: 3, file: "full_chart", label: "PANE", code: "" },
    { id: 4, file: "sp_pane", label: "SP", code: "SP" },
    { id: 5, file: "mp_pane", label: "MPT", code: "MPT" },
    { id: 6, file: "abc_cut", label: "ABC CUT", code: "ABC" },
    { id: 7, file: "cp", label: "CP", code: "CP" },
    { id: 8, file: "family_pane", label: "FAMILY PANE", code: "KT" },
    { id: 9, file: "chart_30", label: "30/40/50/60/70", code: "C" },
    { id: 10, file: "fl_cut", label: "F.L CUT", code: "FLC" },
    { id: 11, file: "sp_moter", label: "SP MOTER", code: "SPM" },
    { id: 12, file: "mp_moter", label: "MP MOTER", code: "MPM" },
    { id: 13, file: "abr_pane", label: "ABR", code: "ABR" },
    { id: 14, file: "sp_common", label: "SP COMN", code: "SPC" },
    { id: 15, file: "mp_common", label: "MPT COMN", code: "MPTC" },
    { id: 16, file: "jodi", label: "JODI", code: "" },
    { id: 17, file: "panchvati_pane", label: "PANCHVATI", code: "PVT" },
    { id: 18, file: "fhodi_pane", label: "FHODI", code: "FOD" },
    { id: 18, file: "kheti_pane", label: "KHETI", code: "KHT" },
];
