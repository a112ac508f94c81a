// The game page's start: every screen bound, the first requests sent, the
// clock started. A placement left unsettled by an earlier run is sent again
// before anything else can be placed.

import { bind_amount_buttons } from "./screens/amount_buttons.js";
import { bind_barcode_capture } from "./screens/barcode_capture.js";
import { bind_chart_strip, build_chart_strip } from "./screens/chart_strip.js";
import { show_chart } from "./screens/chart_view.js";
import { bind_clear_button } from "./screens/clear_button.js";
import { watch_computer_clock } from "./screens/clock_warning.js";
import { bind_draw_list } from "./screens/draw_list.js";
import { start_game_clock } from "./screens/game_clock.js";
import { bind_global_entry } from "./screens/global_entry.js";
import { bind_info_view } from "./pages/info_view.js";
import { open_live_channel } from "./screens/live_channel.js";
import { bind_market_switch, load_default_market, load_market_buttons } from "./screens/markets.js";
import { bind_modal_rule } from "./screens/modals.js";
import { bind_placement } from "./screens/placement.js";
import { bind_play_total } from "./screens/play_total.js";
import { bind_screen_lock } from "./screens/screen_lock.js";
import { bind_sound_switch } from "./screens/sound_switch.js";
import {
    pace_message_line,
    refresh_balance,
    refresh_claims_total,
    refresh_message,
    show_counter_name,
} from "./screens/account_box.js";
import { bind_re_print } from "./pages/ticket_view.js";
import { load_mobile_users } from "./pages/directory.js";
import { load_pending_bets } from "./pending_bets.js";
import { speak } from "./sound.js";

const FIRST_CHART = "full_chart";

function start_game_page() {
    watch_computer_clock();
    bind_sound_switch();
    bind_screen_lock();
    pace_message_line();
    bind_chart_strip();
    // The first chart opens without its sound.
    show_chart(FIRST_CHART, false);
    build_chart_strip();
    bind_info_view();
    bind_amount_buttons();
    $(".arro_close").hide();
    bind_market_switch();
    $(".close_application")
        .off("click")
        .on("click", () => {
            window.location.href = "index.html";
        });
    bind_modal_rule();
    bind_clear_button();
    bind_draw_list();
    bind_play_total();
    show_counter_name();
    // Start-up requests, each without waiting for the others.
    refresh_balance();
    refresh_claims_total();
    load_market_buttons({ quiet: true });
    load_default_market();
    refresh_message();
    load_mobile_users({ quiet: true }).catch(() => {});
    speak("Wellcome to Vantoria");
    open_live_channel();
    bind_barcode_capture();
    bind_global_entry();
    start_game_clock();
    bind_re_print();
    load_pending_bets().catch((error) => console.warn("the pending bets could not be read:", error));
    bind_placement();
}

start_game_page();
