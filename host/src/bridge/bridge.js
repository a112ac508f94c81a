// The host bridge, window.__HOST__, installed before the page's own scripts
// in the main frame of our own pages ("@ORIGIN@") and made from the table of
// host calls (HOST_CALLS, host_calls.js). Its calls travel as DOM events to
// the relay, which alone can reach the host.
/* global HOST_CALLS */
if (window.top !== window || location.origin !== '@ORIGIN@') return;

const pending = new Map();
let nextRequestId = 1;

document.addEventListener('vantoria-host-reply', event => {
    const { id, ok, value } = JSON.parse(event.detail);
    const request = pending.get(id);
    if (!request) return; // its time limit passed: the page has its answer already
    pending.delete(id);
    clearTimeout(request.timer);
    if (ok) request.resolve(value);
    else request.reject(value);
});

// Like the pages' requests to the server, a call that gets no answer within
// its time limit counts as unanswered; an answer that comes later is dropped.
function send(object, method, args) {
    const { seconds } = HOST_CALLS[object][method];
    return new Promise((resolve, reject) => {
        const id = nextRequestId++;
        const timer = setTimeout(() => {
            pending.delete(id);
            reject(`${object}.${method} got no answer from the host within ${seconds} s`);
        }, seconds * 1000);
        pending.set(id, { resolve, reject, timer });
        document.dispatchEvent(
            new CustomEvent('vantoria-host-request', { detail: JSON.stringify({ id, object, method, args }) }),
        );
    });
}

const asList = value => (Array.isArray(value) ? value : []);
const isPlainObject = value => value !== null && typeof value === 'object' && !Array.isArray(value);

// How a page's value is brought to the type of the slot's argument (see the
// kinds in host_calls.js); throws the reason when it cannot be.
const ARGUMENT_KINDS = {
    text: value => String(value),
    list: asList,
    object: value => (isPlainObject(value) ? value : {}),
    value: value => (value === undefined ? null : value),
    // Entries that are not pairs go as they are, for the host to refuse the
    // whole batch.
    statements: value => {
        if (!Array.isArray(value)) throw 'expects an array of [query, bindValues] pairs';
        return value.map(entry => (Array.isArray(entry) ? [String(entry[0]), asList(entry[1])] : entry));
    },
};

function hostCall(object, method) {
    const kinds = HOST_CALLS[object][method].args;
    return (...values) => {
        let args;
        try {
            args = kinds.map((kind, index) => ARGUMENT_KINDS[kind](values[index]));
        } catch (reason) {
            return Promise.reject(`${object}.${method} ${reason}`);
        }
        return send(object, method, args);
    };
}

// An object whose "load" opens something by name, for example a database:
// load resolves with a handle, and `new` makes one for a name without
// opening it.
function handleClass(object, methods) {
    const [opening, { opens: nameProperty }] = Object.entries(methods).find(([, call]) => call.opens);
    class Handle {
        constructor(name) {
            this[nameProperty] = name;
        }
        static [opening](...values) {
            return hostCall(object, opening)(...values).then(name => new Handle(name));
        }
    }
    for (const method of Object.keys(methods).filter(method => method !== opening)) {
        const call = hostCall(object, method);
        Handle.prototype[method] = function (...values) {
            return call(this[nameProperty], ...values);
        };
    }
    return Object.freeze(Handle);
}

const hostObject = (object, methods) =>
    Object.freeze(Object.fromEntries(Object.keys(methods).map(method => [method, hostCall(object, method)])));

const host = Object.freeze(
    Object.fromEntries(
        Object.entries(HOST_CALLS).map(([object, methods]) => [
            object,
            Object.values(methods).some(call => call.opens)
                ? handleClass(object, methods)
                : hostObject(object, methods),
        ]),
    ),
);
Object.defineProperty(window, '__HOST__', { value: host, enumerable: false });

// Links to web, mail and telephone addresses that would open a new window go
// to the system's default handler; the page stays where it is.
window.addEventListener('click', event => {
    if (event.defaultPrevented || event.button !== 0 || !(event.target instanceof Element)) return;
    const link = event.target.closest('a[href]');
    if (!link || link.target !== '_blank') return;
    const url = new URL(link.href, location.href);
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    host.links.open(url.href);
});
