// Bazar Panel Chart: the operator's results chart in a frame.

import { RESULTS_CHART_URL } from "../installation.js";

export function set_up_panel_chart() {
    const frame = document.querySelector("#bazar_panel_iframe");
    frame.addEventListener("load", () => $("#IFRAME_loader").fadeOut(400));
    frame.src = RESULTS_CHART_URL;
}
