// The calls the pages may make on the host: the one list of them. The host
// builds it into both scripts of the bridge: the relay lets through what it
// lists and nothing else, and window.__HOST__ is made from it. Each object is
// a host object of the same name with one slot per method; a unit test of the
// host holds the slots and this list equal.
//
// object -> method -> {
//   answer:  "later": the slot takes a request id first and the object gives
//            its answer through its settled signal; "at once": the slot's
//            return value is the answer.
//   args:    the kind of each argument, which is how the page's value is
//            brought to the slot's type: "text" (any value, as text),
//            "list" (an array, else empty), "object" (a plain object, else
//            empty), "value" (any JSON value, undefined as null),
//            "statements" (an array of [text, list] pairs).
//   seconds: how long the page waits for the answer; then the call rejects.
//            Answers at once are waited on as long as the pages wait for a
//            read from the server; the databases a little longer, as a long
//            batch may queue behind others.
//   opens:   on "load": it resolves with the name of what it opened, and the
//            page gets a handle instead, which keeps that name in the
//            property "opens" gives and whose methods are the object's other
//            methods, with that name given first.
// }
// eslint-disable-next-line no-unused-vars -- read by the script built after it
const HOST_CALLS = {
    core: {
        // The native commands. The limit is printing's, the longest of them:
        // a print waits for the printer program, which may queue behind
        // other receipts for the device.
        invoke: { answer: 'later', args: ['text', 'object'], seconds: 120 },
    },
    sql: {
        load: { answer: 'later', args: ['text'], seconds: 30, opens: 'path' },
        execute: { answer: 'later', args: ['text', 'text', 'list'], seconds: 30 },
        select: { answer: 'later', args: ['text', 'text', 'list'], seconds: 30 },
        batch: { answer: 'later', args: ['text', 'statements'], seconds: 30 },
    },
    store: {
        load: { answer: 'later', args: ['text'], seconds: 30, opens: 'name' },
        get: { answer: 'later', args: ['text', 'text'], seconds: 30 },
        set: { answer: 'later', args: ['text', 'text', 'value'], seconds: 30 },
    },
    app: {
        getVersion: { answer: 'at once', args: [], seconds: 10 },
    },
    links: {
        // Resolves with whether the address was handed to the system.
        open: { answer: 'at once', args: ['text'], seconds: 10 },
    },
    speech: {
        say: { answer: 'at once', args: ['text'], seconds: 10 },
        pending: { answer: 'at once', args: [], seconds: 10 },
    },
};
