'use strict';
// An operator's books for a suite, set up through the server's admin
// interface: markets, and draws placed relative to now.

// Resolves with the new market's id.
async function addMarket(server, name, betLockMinutes, isFixed = false) {
    const { data } = await server.admin('/admin/markets', { name, bet_lock_time: betLockMinutes, is_fixed: isFixed });
    return data.market_id;
}

// spans: [start, end] in seconds from now, optionally with more fields of
// the draw (m_type, o_type) third. Resolves with the draws as the server
// made them, in order.
async function addDraws(server, marketId, spans) {
    const draws = [];
    for (const [start, end, fields = {}] of spans) {
        const { data } = await server.admin('/admin/games', {
            market_id: marketId,
            start_offset_seconds: start,
            end_offset_seconds: end,
            ...fields,
        });
        draws.push(data);
    }
    return draws;
}

module.exports = { addMarket, addDraws };
