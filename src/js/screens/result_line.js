// A result's top line as the results row and the announcements draw it.

import { result_line_parts } from "../rules/draw_rules.js";

export function make_result_line(result, size) {
    const line = result_line_parts(result);
    const $top = $('<div class="font-bold"></div>').addClass(size || line.size);
    line.parts.forEach((part) => $top.append($("<span></span>").addClass(part.colour).text(part.text)));
    return $top;
}
