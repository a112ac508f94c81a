// The host bridge, window.__HOST__, installed before the page's own scripts.
// Runs wrapped in a function together with qwebchannel.js; "@ORIGIN@" is the
// origin of the program's own pages. Outside pages and frames get nothing.
if (window.top !== window || location.origin !== '@ORIGIN@' || typeof qt === 'undefined' || !qt.webChannelTransport)
    return;

const hostObjects = new Promise(resolve => new QWebChannel(qt.webChannelTransport, channel => resolve(channel.objects)));

// Calls of a host object whose replies arrive later through its settled
// signal, matched by request id.
function asyncCaller(objectName) {
    const pending = new Map();
    let nextRequestId = 1;
    const ready = hostObjects.then(objects => {
        const target = objects[objectName];
        target.settled.connect((requestId, ok, value) => {
            const request = pending.get(requestId);
            if (!request)
                return;
            pending.delete(requestId);
            if (ok)
                request.resolve(value);
            else
                request.reject(value);
        });
        return target;
    });
    return (method, ...args) => ready.then(target => new Promise((resolve, reject) => {
        const requestId = nextRequestId++;
        pending.set(requestId, { resolve, reject });
        target[method](requestId, ...args);
    }));
}

// Calls whose reply the host gives at once.
function directCall(objectName, method, ...args) {
    return hostObjects.then(objects => new Promise(resolve => objects[objectName][method](...args, resolve)));
}

const commandCall = asyncCaller('core');
const sqlCall = asyncCaller('sql');
const storeCall = asyncCaller('store');

const asParams = values => (Array.isArray(values) ? values : []);

class Database {
    constructor(path) {
        this.path = path;
    }
    static load(path) {
        return sqlCall('load', String(path)).then(loaded => new Database(loaded));
    }
    execute(query, bindValues) {
        return sqlCall('execute', this.path, String(query), asParams(bindValues));
    }
    select(query, bindValues) {
        return sqlCall('select', this.path, String(query), asParams(bindValues));
    }
    close() {
        return sqlCall('close', this.path);
    }
}

class Store {
    constructor(name) {
        this.name = name;
    }
    static load(name) {
        return storeCall('load', String(name)).then(loaded => new Store(loaded));
    }
    get(key) {
        return storeCall('get', this.name, String(key));
    }
    set(key, value) {
        return storeCall('set', this.name, String(key), value === undefined ? null : value);
    }
}

const isPlainObject = value => value !== null && typeof value === 'object' && !Array.isArray(value);

Object.defineProperty(window, '__HOST__', {
    value: Object.freeze({
        core: Object.freeze({
            invoke: (name, args) => commandCall('invoke', String(name), isPlainObject(args) ? args : {}),
        }),
        sql: Database,
        store: Object.freeze({ load: Store.load }),
        app: Object.freeze({
            getVersion: () => directCall('app', 'getVersion'),
            getName: () => directCall('app', 'getName'),
            getFrameworkVersion: () => directCall('app', 'getFrameworkVersion'),
        }),
    }),
    enumerable: false,
});

// Links to web, mail and telephone addresses that would open a new window go
// to the system's default handler; the page stays where it is.
window.addEventListener('click', event => {
    if (event.defaultPrevented || event.button !== 0 || !(event.target instanceof Element))
        return;
    const link = event.target.closest('a[href]');
    if (!link || link.target !== '_blank')
        return;
    const url = new URL(link.href, location.href);
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol))
        return;
    event.preventDefault();
    directCall('links', 'open', url.href);
});
