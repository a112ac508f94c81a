// The terminal's own database (pending bets, placed tickets, the unsettled
// placement), through the host. The host applies one database's requests in
// the order issued, so callers never wait for a write before the next.

const DATABASE = "sqlite:mydatabase.db";

let opened = null;

function database() {
    if (!opened) {
        opened = __HOST__.sql.load(DATABASE).catch((error) => {
            opened = null;
            throw error;
        });
    }
    return opened;
}

// A failed operation is not shown at the counter by the database; the
// console keeps it for whoever looks into the terminal.
function report_failure(what, error) {
    console.warn("local database: " + what + " failed:", error);
}

export function run_statement(what, sql, values) {
    return database()
        .then((db) => db.execute(sql, values))
        .catch((error) => {
            report_failure(what, error);
            throw error;
        });
}

export function read_rows(sql, values = []) {
    return database().then((db) => db.select(sql, values));
}

// Statements ([sql, values]) applied as one transaction in their place in
// the queue, all or nothing: resolves with their results (as run_statement
// resolves) when every one applied; rejects, with nothing applied, on the
// first that fails.
export function run_batch(what, statements) {
    if (statements.length === 0) return Promise.resolve([]);
    return database()
        .then((db) => db.batch(statements))
        .catch((error) => {
            report_failure(what, error);
            throw error;
        });
}
