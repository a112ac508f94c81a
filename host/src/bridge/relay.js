// The relay of the host bridge. It runs in a world of its own, which holds
// the web channel's transport; no page script can reach that world. For the
// main frame of our own pages it carries the calls of window.__HOST__ (set up
// in the page's world by bridge.js) to the host objects and their replies
// back, as DOM events with JSON text. It lets through the calls of the table
// of host calls (HOST_CALLS, host_calls.js) and nothing else. "@ORIGIN@" is
// the origin of our pages.
/* global HOST_CALLS */
if (window.top !== window || location.origin !== '@ORIGIN@') return;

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
                for (const [name, methods] of Object.entries(HOST_CALLS)) {
                    if (Object.values(methods).some(call => call.answer === 'later'))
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
    const methods = Object.prototype.hasOwnProperty.call(HOST_CALLS, object) ? HOST_CALLS[object] : null;
    const call = methods && Object.prototype.hasOwnProperty.call(methods, method) ? methods[method] : null;
    if (!call) {
        reply(id, false, `${object}.${method} is not available to the pages`);
        return;
    }
    if (!Array.isArray(args) || args.length !== call.args.length) {
        reply(id, false, `${object}.${method} takes ${call.args.length} arguments`);
        return;
    }
    connectedHost().then(objects => {
        if (call.answer === 'later') objects[object][method](id, ...args);
        else objects[object][method](...args, value => reply(id, true, value));
    });
});
