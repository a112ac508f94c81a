// The lists the account pages choose from: every market, and the counter's
// mobile users. Each is asked for when first needed and kept; a page that
// changes them asks again.

import { get } from "../api.js";
import { account_fields } from "../account.js";

let markets = [];
let mobile_users = [];

// Every market: {market_id, name, is_fixed}. Loaded again, the list is
// replaced, never added to.
export function load_markets() {
    const account = account_fields();
    return get("/api/counters/getMarketsAll", { id: account.user_id, username: account.username }).then((reply) => {
        markets = ((reply.data || {}).getMarkets || []).map((market) => ({
            market_id: market.market_id,
            name: market.market_name,
            is_fixed: market.is_fixed,
        }));
        return markets;
    });
}

// settings: those of the request (quiet at start-up).
export function load_mobile_users(settings = {}) {
    return get("/api/counters/get_mobiles_users", { username: account_fields().username }, settings).then((reply) => {
        mobile_users = (reply.data || {}).mobile_users || [];
        return mobile_users;
    });
}

export function markets_loaded() {
    return markets.length ? Promise.resolve(markets) : load_markets();
}

export function mobile_users_loaded() {
    return mobile_users.length ? Promise.resolve(mobile_users) : load_mobile_users();
}

export function known_markets() {
    return markets;
}

export function known_mobile_users() {
    return mobile_users;
}

export function market_name_of(market_id) {
    const market = markets.find((candidate) => String(candidate.market_id) === String(market_id));
    return market ? market.name : "";
}
