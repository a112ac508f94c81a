// The account pages by name: the set-up that runs once a page's fragment
// has been put into the information view.

import { set_up_commission_history } from "./commission_history.js";
import { set_up_mobile_users } from "./mobile_users.js";
import { set_up_my_business } from "./my_business.js";
import { set_up_my_records } from "./my_records.js";
import { set_up_panel_chart } from "./panel_chart.js";
import { set_up_point_transfer } from "./point_transfer.js";
import { set_up_settings } from "./settings.js";
import { set_up_todays_result } from "./todays_result.js";
import { set_up_withdrawals } from "./withdrawals.js";

const PAGE_SETUPS = {
    my_recodes: set_up_my_records,
    todays_result: set_up_todays_result,
    point_transfer: set_up_point_transfer,
    bazar_panel_chart: set_up_panel_chart,
    my_business: set_up_my_business,
    commission_history: set_up_commission_history,
    withdrawals: set_up_withdrawals,
    mobile_users: set_up_mobile_users,
    settings: set_up_settings,
};

export function set_up_page(page_name) {
    if (Object.prototype.hasOwnProperty.call(PAGE_SETUPS, page_name)) PAGE_SETUPS[page_name]();
}
