'use strict';
// A loopback proxy between the terminal and the reference server that loses
// answers on purpose, as a network that drops does:
//   drop_answer   the server handles the request, then the connection is
//                 reset instead of answering;
//   hold          the server handles the request, and its answer is never
//                 passed on (the terminal's time limit runs out);
//   reset_before  the connection is reset before anything reaches the server;
//   delay         the server handles the request, and its answer is passed
//                 on after delayMs, as a slow network does;
//   broken_body   the server handles the request, and its status comes with
//                 only the first half of its body.
// Every other request, and WebSocket upgrades, pass through untouched.
const http = require('node:http');
const net = require('node:net');

async function startFaultProxy(targetUrl) {
    const target = new URL(targetUrl);
    const rules = [];
    const seen = [];
    const waiters = [];
    const sockets = new Set();

    // The first rule for this request that has uses left, taking one.
    function takeRule(request) {
        const rule = rules.find(
            candidate =>
                candidate.remaining > 0 && candidate.method === request.method && request.url.includes(candidate.path),
        );
        if (rule) rule.remaining -= 1;
        return rule;
    }

    function record(entry) {
        seen.push(entry);
        for (const waiter of waiters.splice(0)) waiter();
    }

    function forward(request, body) {
        return new Promise((resolve, reject) => {
            const upstream = http.request(
                {
                    host: target.hostname,
                    port: target.port,
                    method: request.method,
                    path: request.url,
                    headers: { ...request.headers, host: target.host, connection: 'close' },
                    agent: false,
                },
                response => {
                    const chunks = [];
                    response.on('data', chunk => chunks.push(chunk));
                    response.on('end', () =>
                        resolve({
                            status: response.statusCode,
                            headers: response.headers,
                            body: Buffer.concat(chunks),
                        }),
                    );
                    response.on('error', reject);
                },
            );
            upstream.on('error', reject);
            upstream.end(body);
        });
    }

    const proxy = http.createServer((request, response) => {
        const chunks = [];
        request.on('data', chunk => chunks.push(chunk));
        request.on('end', async () => {
            const body = Buffer.concat(chunks);
            const rule = takeRule(request);
            const entry = {
                method: request.method,
                url: request.url,
                body: body.toString('utf8'),
                fault: rule ? rule.fault : null,
            };
            if (rule && rule.fault === 'reset_before') {
                request.socket.destroy();
                record(entry);
                return;
            }
            let answer;
            try {
                answer = await forward(request, body);
            } catch (error) {
                request.socket.destroy();
                record({ ...entry, error: error.message });
                return;
            }
            entry.status = answer.status;
            entry.answer = answer.body.toString('utf8');
            if (rule && rule.fault === 'delay') await new Promise(resolve => setTimeout(resolve, rule.delayMs));
            if (!rule || rule.fault === 'delay') {
                // Every answer ends its connection: the engine resends a
                // request by itself when a connection it reuses is reset, and
                // a fault must reach the page as the network gave it.
                const headers = { ...answer.headers, connection: 'close' };
                delete headers['transfer-encoding'];
                delete headers['keep-alive'];
                headers['content-length'] = answer.body.length;
                response.writeHead(answer.status, headers);
                response.end(answer.body);
            } else if (rule.fault === 'broken_body') {
                const half = answer.body.subarray(0, Math.floor(answer.body.length / 2));
                response.writeHead(answer.status, {
                    'content-type': answer.headers['content-type'],
                    'access-control-allow-origin': answer.headers['access-control-allow-origin'],
                    'content-length': half.length,
                    connection: 'close',
                });
                response.end(half);
            } else if (rule.fault === 'drop_answer') {
                request.socket.destroy();
            }
            // hold: the answer stays here; the connection ends when the
            // terminal gives up on it or the proxy closes.
            record(entry);
        });
    });

    proxy.on('upgrade', (request, socket, head) => {
        const upstream = net.connect(Number(target.port), target.hostname, () => {
            const lines = [`${request.method} ${request.url} HTTP/1.1`];
            for (let i = 0; i < request.rawHeaders.length; i += 2)
                lines.push(`${request.rawHeaders[i]}: ${request.rawHeaders[i + 1]}`);
            upstream.write(lines.join('\r\n') + '\r\n\r\n');
            upstream.write(head);
            socket.pipe(upstream).pipe(socket);
        });
        const closeBoth = () => {
            socket.destroy();
            upstream.destroy();
        };
        upstream.on('error', closeBoth);
        socket.on('error', closeBoth);
        upstream.on('close', closeBoth);
        socket.on('close', closeBoth);
    });

    proxy.on('connection', socket => {
        sockets.add(socket);
        socket.on('close', () => sockets.delete(socket));
    });

    await new Promise(resolve => proxy.listen(0, '127.0.0.1', resolve));

    return {
        url: `http://127.0.0.1:${proxy.address().port}`,
        // The next `times` requests of `method` whose address holds `path`
        // meet `fault` (a delay lasts delayMs).
        fail(method, path, fault, times = 1, delayMs = 0) {
            rules.push({ method, path, fault, remaining: times, delayMs });
        },
        // Faults not yet used are dropped.
        heal() {
            rules.length = 0;
        },
        // The requests of `method` whose address holds `path`, in arrival
        // order: method, url, body, fault, and the server's status and answer
        // when it got the request.
        requests(method, path) {
            return seen.filter(entry => entry.method === method && entry.url.includes(path));
        },
        // Resolves once `count` such requests have been through (and handled
        // by the server, unless reset before).
        async waitForRequests(method, path, count, timeoutMs = 120000) {
            const deadline = Date.now() + timeoutMs;
            while (this.requests(method, path).length < count) {
                if (Date.now() > deadline)
                    throw new Error(`timed out waiting for ${count} ${method} requests to ${path}`);
                await new Promise(resolve => {
                    waiters.push(resolve);
                    setTimeout(resolve, 250);
                });
            }
            return this.requests(method, path);
        },
        close() {
            for (const socket of sockets) socket.destroy();
            return new Promise(resolve => proxy.close(resolve));
        },
    };
}

module.exports = { startFaultProxy };
