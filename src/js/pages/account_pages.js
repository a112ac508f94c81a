// The account pages by name: the title the view shows over the page, and
// the set-up that runs once its fragment has been put into the view.

import { set_up_commission_history } from "./commission_history.js";
import { set_up_mobile_users } from "./mobile_users.js";
import { set_up_my_business } from "./my_business.js";
import { set_up_my_records } from "./my_records.js";
import { set_up_panel_chart } from "./panel_chart.js";
import { set_up_point_transfer } from "./point_transfer.js";
import { set_up_settings } from "./settings.js";
import { set_up_todays_result } from "./todays_result.js";
import { set_up_withdrawals } from "./withdrawals.js";

const ACCOUNT_PAGES = {
    my_recodes: { title: "My Records", set_up: set_up_my_records },
    todays_result: { title: "Today's Result", set_up: set_up_todays_result },
    point_transfer: { title: "Point Transfer", set_up: set_up_point_transfer },
    bazar_panel_chart: { title: "Bazar Panel Chart", set_up: set_up_panel_chart },
    my_business: { title: "My Business", set_up: set_up_my_business },
    commission_history: { title: "Commission History", set_up: set_up_commission_history },
    withdrawals: { title: "Withdrawals", set_up: set_up_withdrawals },
    mobile_users: { title: "Mobile Users", set_up: set_up_mobile_users },
    settings: { title: "Settings", set_up: set_up_settings },
};

// The account page of that name, or null.
export function account_page(page_name) {
    return Object.prototype.hasOwnProperty.call(ACCOUNT_PAGES, page_name) ? ACCOUNT_PAGES[page_name] : null;
}
