// The relay of the host bridge. It runs in a world of its own, which holds
// the web channel's transport; no page script can reach that world. For the
// main frame of our own pages it carries the calls of window.__HOST__ (set up
// in the page's world by bridge.js) to the host objects and their replies
// back, as DOM events with JSON text. "@ORIGIN@" is the origin of our pages.
if (window.top !== window || location.origin !== '@ORIGIN@') return;

// What the pages may call: object -> method -> whether the host answers
// later through the object's settled signal (true) or at once (false).
const PERMITTED = {
    core: { invoke: true },
    sql: { load: true, execute: true, select: true, batch: true, close: true },
    store: { load: true, get: true, set: true },
    app: { getVersion: false, getName: false, getFrameworkVersion: false },
    links: { open: false },
    speech: { say: false, pending: false },
};

const reply = (id, ok, value) =>
    document.dispatchEvent(new CustomEvent('vantoria-host-reply', { detail: JSON.stringify({ id, ok, value }) }));

// The channel is opened by the page's first call, not as the document is
// created: setting up the host objects' proxies is work a page's first paint
// need not wait for.
let hostObjects = null;
const connectedHost = () =>
    (hostObjects ??= new Promise(
        resolve =>
            new QWebChannel(qt.webChannelTransport, channel => {
                for (const [name, methods] of Object.entries(PERMITTED)) {
                    if (Object.values(methods).includes(true))
                        channel.objects[name].settled.connect((id, ok, value) =>
                            reply(id, ok, value === undefined ? null : value),
                        );
                }
                resolve(channel.objects);
            }),
    ));

document.addEventListener('vantoria-host-request', event => {
    let request;
    try {
        request = JSON.parse(event.detail);
    } catch {
        return;
    }
    const { id, object, method, args } = request;
    const methods = Object.prototype.hasOwnProperty.call(PERMITTED, object) ? PERMITTED[object] : null;
    if (!methods || !Object.prototype.hasOwnProperty.call(methods, method) || !Array.isArray(args)) {
        reply(id, false, `${object}.${method} is not available to the pages`);
        return;
    }
    connectedHost().then(objects => {
        if (methods[method]) objects[object][method](id, ...args);
        else objects[object][method](...args, value => reply(id, true, value));
    });
});
