// The host bridge, window.__HOST__, installed before the page's own scripts
// in the main frame of our own pages ("@ORIGIN@"). Its calls travel as DOM
// events to the relay, which alone can reach the host.
if (window.top !== window || location.origin !== '@ORIGIN@') return;

const pending = new Map();
let nextRequestId = 1;

document.addEventListener('vantoria-host-reply', event => {
    const { id, ok, value } = JSON.parse(event.detail);
    const request = pending.get(id);
    if (!request) return;
    pending.delete(id);
    if (ok) request.resolve(value);
    else request.reject(value);
});

function call(object, method, ...args) {
    return new Promise((resolve, reject) => {
        const id = nextRequestId++;
        pending.set(id, { resolve, reject });
        document.dispatchEvent(
            new CustomEvent('vantoria-host-request', { detail: JSON.stringify({ id, object, method, args }) }),
        );
    });
}

const asParams = values => (Array.isArray(values) ? values : []);
const isPlainObject = value => value !== null && typeof value === 'object' && !Array.isArray(value);

class Database {
    constructor(path) {
        this.path = path;
    }
    static load(path) {
        return call('sql', 'load', String(path)).then(loaded => new Database(loaded));
    }
    execute(query, bindValues) {
        return call('sql', 'execute', this.path, String(query), asParams(bindValues));
    }
    select(query, bindValues) {
        return call('sql', 'select', this.path, String(query), asParams(bindValues));
    }
    // statements: [[query, bindValues], ...], run in one transaction, all or
    // nothing. Resolves with one result per statement (as execute resolves);
    // rejects with the first failure, nothing applied. Entries that are not
    // arrays go as they are, for the host to refuse the whole batch.
    batch(statements) {
        if (!Array.isArray(statements)) return Promise.reject('batch expects an array of [query, bindValues] pairs');
        return call(
            'sql',
            'batch',
            this.path,
            statements.map(entry => (Array.isArray(entry) ? [String(entry[0]), asParams(entry[1])] : entry)),
        );
    }
    close() {
        return call('sql', 'close', this.path);
    }
}

class Store {
    constructor(name) {
        this.name = name;
    }
    static load(name) {
        return call('store', 'load', String(name)).then(loaded => new Store(loaded));
    }
    get(key) {
        return call('store', 'get', this.name, String(key));
    }
    set(key, value) {
        return call('store', 'set', this.name, String(key), value === undefined ? null : value);
    }
}

Object.defineProperty(window, '__HOST__', {
    value: Object.freeze({
        core: Object.freeze({
            invoke: (name, args) => call('core', 'invoke', String(name), isPlainObject(args) ? args : {}),
        }),
        sql: Database,
        store: Object.freeze({ load: Store.load }),
        app: Object.freeze({
            getVersion: () => call('app', 'getVersion'),
            getName: () => call('app', 'getName'),
            getFrameworkVersion: () => call('app', 'getFrameworkVersion'),
        }),
        // Hands a web, mail or telephone address to the system's default
        // handler; resolves with whether it was handed over.
        links: Object.freeze({
            open: address => call('links', 'open', String(address)),
        }),
        speech: Object.freeze({
            say: text => call('speech', 'say', String(text)),
            pending: () => call('speech', 'pending'),
        }),
    }),
    enumerable: false,
});

// Links to web, mail and telephone addresses that would open a new window go
// to the system's default handler; the page stays where it is.
window.addEventListener('click', event => {
    if (event.defaultPrevented || event.button !== 0 || !(event.target instanceof Element)) return;
    const link = event.target.closest('a[href]');
    if (!link || link.target !== '_blank') return;
    const url = new URL(link.href, location.href);
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    call('links', 'open', url.href);
});
