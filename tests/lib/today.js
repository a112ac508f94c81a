'use strict';
// Suites that make draws minutes around "now" need that stretch to lie
// within the server's today. The run's zone makes it about noon (see
// processes.js); a suite states the stretch it needs all the same.
require('./processes');

const MINUTE = 60000;

// A reason to skip the suite when less than minutesBack have passed since
// midnight or less than minutesAhead are left before the next, else false.
function skipNearMidnight({ minutesBack, minutesAhead }) {
    const now = new Date();
    const dayStart = new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime();
    const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1).getTime();
    const fits = now.getTime() - dayStart >= minutesBack * MINUTE && midnight - now.getTime() >= minutesAhead * MINUTE;
    return !fits && 'too close to midnight';
}

module.exports = { skipNearMidnight };
